// aim_drive OUT_AIMING.png OUT_STROKE.png: plays one stroke on the practice table in a hidden window
// with pointer events, as a player with a mouse would: drag round the white ball to aim, raise the
// cue, set push and spin, pull the power slider down (the first picture is taken while it is held),
// let go, and check that the white ball leaves along the aim (the second picture, a moment later).
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_host.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/physics/angle_gage.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_controller.h"
#include "game/physics/my_slider.h"
#include "game/physics/push_gage.h"
#include "game/physics/spin_ui.h"
#include "game/scenes/match_screen.h"
#include "screen_driver.h"

using namespace engine;

namespace {

using screens::Frames;

void Down(Vector2 p) {
    Input::InjectPointerDown(p);
    Frames(1);
}
void Move(Vector2 p) {
    Input::InjectPointerMove(p);
    Frames(1);
}
void Up(Vector2 p) {
    Input::InjectPointerUp(p);
    Frames(1);
}
void Drag(Vector2 from, Vector2 to, int steps = 8) {
    Down(from);
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / steps));
    Up(to);
}
// A point of a control's rectangle: u, v from 0 to 1 across its lower-left to upper-right corner.
Vector2 On(Component* c, float u, float v) {
    Canvas::ForceUpdateCanvases();
    auto k = c->GetComponent<RectTransform>()->GetWorldCorners();
    return {k[0].x + (k[2].x - k[0].x) * u, k[0].y + (k[2].y - k[0].y) * v};
}
Vector2 Screen(Vector3 w) {
    Vector3 s = Camera::main()->WorldToScreenPoint(w);
    return {s.x, s.y};
}
int Fail(const char* what) {
    std::fprintf(stderr, "aim_drive: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: aim_drive OUT_AIMING.png OUT_STROKE.png");
    Application app;
    RenderHostOptions options = RenderHostOptions::Offscreen(1600, 720);
    std::string error;
    auto host = RenderHost::Create(app, options, &error);
    if (!host) {
        std::fprintf(stderr, "aim_drive: %s\n", error.c_str());
        return 1;
    }
    screens::Attach(app, *host);
    global::gameMode.iMenu = MenuMode::Practice;
    global::gameMode.iMode = GameMode::ThreeBall;
    global::gameMode.iType = GameType::SingleMode;
    RegisterMatchScene();
    SceneManager::LoadScene("Game");
    for (int i = 0; i < 400 && !(GameManager::Instance && GameManager::Instance->m_iTurnsStarted > 0); ++i)
        Frames(1);
    CueController* cue = CueController::Instance;
    if (!cue || !cue->Cueball) return Fail("the first turn did not start");

    // Aim: the finger behind the white ball, swung 20 degrees round it.
    const Vector3 ball = cue->Cueball->position();
    const float start = std::atan2(-cue->AimDirection().z, -cue->AimDirection().x);
    auto behind = [&](float deg) {
        const float a = start + deg * Mathf::Deg2Rad;
        return Screen(ball + Vector3{std::cos(a), 0, std::sin(a)} * 3.0f);
    };
    const float yaw0 = cue->CurrentAngle;
    Down(behind(0));
    for (int i = 1; i <= 10; ++i) Move(behind(2.0f * i));
    Up(behind(20));
    std::printf("aim: cue turned by %.2f degrees\n", std::remainder(cue->CurrentAngle - yaw0, 360.0f));
    if (std::fabs(std::fabs(std::remainder(cue->CurrentAngle - yaw0, 360.0f)) - 20) > 1)
        return Fail("dragging round the ball did not turn the cue by 20 degrees");
    const Vector3 aim = cue->AimDirection();

    Drag(On(AngleGage::Instance, 0.5f, 0.02f), On(AngleGage::Instance, 0.5f, 0.2f));
    Drag(On(PushGage::Instance, 0.5f, 0.5f), On(PushGage::Instance, 0.5f, 0.7f));
    Drag(On(SpinUI::Instance, 0.5f, 0.5f), On(SpinUI::Instance, 0.62f, 0.6f));
    std::printf("elevation %.1f degrees, push %d, spin (%.2f, %.2f)\n", AngleGage::Instance->angle(),
                PushGage::Instance->m_iValue, SpinUI::Instance->inputVector.x,
                SpinUI::Instance->inputVector.y);

    // Pull the power slider to 60 % and hold it for the picture.
    MySlider* slider = MySlider::Instance;
    Down(On(slider, 0.5f, 1.0f));
    for (int i = 1; i <= 10; ++i) Move(On(slider, 0.5f, 1.0f - 0.06f * i));
    Frames(20);
    if (!host->SaveScreenshot(argv[1], &error)) return Fail(error.c_str());
    std::printf("power %.0f %%, cue force %.2f\n", slider->percent() * 100, cue->Cueforce);
    Up(On(slider, 0.5f, 0.4f));
    Frames(2);
    BallCollision* white = cue->CueBallBody();
    const Vector3 v = white->Velocity();
    Vector3 flat{v.x, 0, v.z};
    std::printf("white ball: speed %.2f, along the aim %.3f\n", v.Magnitude(),
                Vector3::Dot(flat.Normalized(), aim));
    if (GameManager::Instance->m_iStrokes != 1) return Fail("releasing the slider made no stroke");
    if (flat.Magnitude() < 1 || Vector3::Dot(flat.Normalized(), aim) < 0.98f)
        return Fail("the white ball did not leave along the aim");
    Frames(25);
    if (!host->SaveScreenshot(argv[2], &error)) return Fail(error.c_str());
    std::printf("aim_drive: the stroke was played along the aim\n");
    return 0;
}
