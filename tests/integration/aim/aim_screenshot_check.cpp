// aim_screenshot_check FILE.png: checks a 1600x720 picture of the practice table's first aim: the cue
// behind the white ball, the ghost ball and the red ball's line of the guide, and the controls in their
// places. World points are projected with the match camera as the layout adapter frames it, screen
// points come from the 2400 x 1080 layout scaled to the picture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "game/core/table_geometry.h"
#include "game/localization/resolution_caanvas.h"
#include "picture_check.h"

using namespace engine;

namespace {

constexpr float kBallY = TableGeometry::kBallY;
constexpr float kBallR = TableGeometry::kBallRadius * 8;
constexpr int kW = 1600, kH = 720;
constexpr float kUi = kH / 1080.0f;  // canvas units to pixels

using screens::Check;
using screens::Median;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: aim_screenshot_check FILE.png\n");
        return 2;
    }
    Bitmap img;
    if (!screens::LoadPicture("aim_screenshot_check", argv[1], kW, kH, img)) return 1;
    Application app;
    Screen::SetSize(kW, kH);
    SceneManager::Register("Check", [](Scene& s) {
        GameObject* go = s.CreateObject("Main Camera");
        go->tag = "MainCamera";
        go->transform().SetPosition({0, kBallY + 21, 0});
        go->transform().SetRotation(Quaternion::Euler(90, 0, 0));
        auto* cam = go->AddComponent<Camera>();
        cam->fieldOfView = 40;
        GameObject* holder = s.CreateObject("ShotCanvas");
        holder->SetActive(false);
        auto* scaler = holder->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {2400, 1080};
        scaler->matchWidthOrHeight = 1;
        auto* layout = holder->AddComponent<ResolutionCaanvas>();
        layout->m_cam = cam;
        layout->m_scaler = scaler;
        using G = TableGeometry;
        layout->m_fTableHalfX = G::kHalfLength + G::kCushionWidth + G::kRailWidth;
        layout->m_fTableHalfZ = G::kHalfWidth + G::kCushionWidth + G::kRailWidth;
        layout->m_fRailTopY = G::ClothY(false) + G::kRailHeight;
        holder->SetActive(true);
    });
    SceneManager::LoadScene("Check");
    app.RunFrames(2);
    Camera* cam = Camera::main();
    // Picture rows run from the top; screen y from the bottom.
    auto at = [&](Vector3 w) {
        Vector3 s = cam->WorldToScreenPoint(w);
        return Vector2{s.x, kH - 1 - s.y};
    };
    auto ui = [&](float x, float yFromBottom) { return Vector2{x * kUi, kH - 1 - yFromBottom * kUi}; };

    const Vector3 white{-5, kBallY, -1.25f}, red{5, kBallY, 0};
    const Vector3 aim = (red - white).Normalized();
    const Color cloth = [&] {
        Vector2 p = at({0, kBallY, 3});
        return Median(img, {p.x, p.y}, 6);
    }();
    Check(cloth.b > cloth.r + 0.2f, "cloth is blue", cloth);

    // The cue lies behind the white ball, away from the red: a light maple shaft over the cloth.
    int maple = 0, samples = 0;
    for (float d = 0.7f; d <= 4.0f; d += 0.15f, ++samples) {
        Vector2 p = at(white - aim * d);
        Color c = Median(img, {p.x, p.y}, 1.5f);
        if (c.r > 0.55f && c.r > c.b + 0.15f) ++maple;
    }
    Check(maple >= samples * 3 / 4, "the cue behind the white ball", Color(maple / float(samples), 0, 0));
    // Nothing of the cue ahead of the ball.
    {
        Vector2 p = at(white + aim * 2.5f + Vector3{0, 0, 0.6f});
        Color c = Median(img, {p.x, p.y}, 3);
        Check(c.b > c.r + 0.2f, "no cue ahead of the ball", c);
    }
    // The ghost ball touching the red, translucent white over the cloth.
    {
        Vector2 p = at(red - aim * (2 * kBallR));
        Color c = Median(img, {p.x, p.y}, 2);
        Check(c.r > cloth.r + 0.25f && c.g > cloth.g + 0.15f, "the ghost ball before the red", c);
    }
    // The red ball's line continues the aim beyond it.
    {
        float best = 0;
        for (float d = 0.5f; d <= 1.8f; d += 0.05f) {
            Vector2 p = at(red + aim * d);
            best = std::max(best, img.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)).r);
        }
        Check(best > cloth.r + 0.15f, "the red ball's line", Color(best, 0, 0));
    }
    // The controls: push knob (yellow) at half its gauge, elevation knob (blue) at the bottom of its
    // gauge, the spin pad (white) above the gauges, the thickness panel's discs at the top centre,
    // the power slider's cue picture along the right edge.
    {
        Vector2 p = ui(270, 120 + 69.0f * 2.6f);
        Color c = Median(img, {p.x, p.y}, 3);
        Check(c.r > 0.8f && c.g > 0.5f && c.b < 0.4f, "push gauge knob at 50", c);
        p = ui(120, 120);
        c = Median(img, {p.x, p.y}, 3);
        Check(c.b > 0.8f && c.r < 0.5f, "elevation knob at 0", c);
        p = ui(190 + 60, 700 + 60);
        c = Median(img, {p.x, p.y}, 4);
        Check(c.r > 0.75f && c.g > 0.75f && c.b > 0.75f, "spin pad", c);
        p = ui(190, 700);
        c = Median(img, {p.x, p.y}, 4);
        Check(c.r > 0.7f && c.g < 0.3f, "spin lever at the centre", c);
        p = ui(1200 - 60, 1080 - 40 - 95);
        c = Median(img, {p.x, p.y}, 6);
        Check(c.r > 0.75f && c.g > 0.5f && c.b > 0.5f, "thickness discs, a full hit", c);
        p = ui(2400 - 130, 540);
        c = Median(img, {p.x, p.y}, 2);
        Check(c.r > 0.3f && c.r > c.b, "power slider's cue", c);
    }
    std::printf("%s\n", screens::Failures() ? "aiming view: FAILED" : "aiming view: all checks passed");
    return screens::Failures() ? 1 : 0;
}
