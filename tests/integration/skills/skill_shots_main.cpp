// skill_shots OUT_DIR: plays ball placement and each skill on the match screen in a hidden window and
// saves a picture of each mid-flight: placement.png (the arrows, a ball dragged), selector.png (the
// selector open on a full power gauge), breaker.png (a broken ball's shards), booster.png (the jet),
// armed.png (the breaker armed: the aura and the red guide), blade.png and grow.png, and stick_under_hud.png
// (the stick reaching under a seat panel, which hides it). Each step checks what it shows before the
// picture is taken.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/render_host.h"
#include "engine/ui/rect_transform.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"
#include "game/physics/ball_collision.h"
#include "game/physics/ball_crash.h"
#include "game/physics/cue_controller.h"
#include "game/physics/follow_jetpack.h"
#include "game/physics/move_blade.h"
#include "game/physics/skill_item_mgr.h"
#include "game/player/my_info.h"
#include "game/scenes/match_hud.h"
#include "screen_driver.h"

using namespace engine;

namespace {

RenderHost* g_host = nullptr;
std::string g_dir;

using screens::Frames;
using screens::FramesUntil;

int Fail(const std::string& what) {
    std::fprintf(stderr, "skill_shots: %s\n", what.c_str());
    return 1;
}
bool Save(const std::string& name) {
    std::string error;
    const std::string path = g_dir + "/" + name;
    if (!g_host->SaveScreenshot(path, &error)) {
        std::fprintf(stderr, "skill_shots: %s\n", error.c_str());
        return false;
    }
    std::printf("skill_shots: %s\n", path.c_str());
    return true;
}
Vector2 Screen(Vector3 w) {
    Vector3 s = Camera::main()->WorldToScreenPoint(w);
    return {s.x, s.y};
}

GameManager* Open(int type) {
    global::gameMode.iMenu = MenuMode::Practice;
    global::gameMode.iMode = GameMode::ThreeBall;
    global::gameMode.iType = type;
    SceneManager::LoadScene("Game");
    Frames(3);  // the old scene is gone, the new one built
    const bool started = FramesUntil(
        [] {
            GameManager* gm = GameManager::Instance;
            return gm && gm->m_iTurnsStarted > 0 && !gm->bRunningBall;
        },
        900);
    Frames(90);  // the turn banner folds away
    return started ? GameManager::Instance : nullptr;
}

// Aims the cue ball at the centre of ball `target` and strikes at the given share of full power.
void Strike(GameManager& gm, int target, float power) {
    Frames(150);  // the skill's banner folds away first
    CueController* cue = CueController::Instance;
    BallBody* b = gm.Ball(target);
    if (cue && cue->Cueball && b) cue->FindRedBall(cue->Cueball, &b->Object().transform());
    Frames(2);
    cue->CueMove(power);
    cue->Shot();
}

bool WaitTurn(GameManager& gm) {
    const int turns = gm.m_iTurnsStarted;
    return FramesUntil([&] { return gm.m_iTurnsStarted > turns; }, 60 * 40);
}

int Placement() {
    GameManager* gm = Open(GameType::SingleMode);
    if (!gm) return Fail("the practice table did not start");
    gm->SetMoveBall();
    Frames(2);
    BallBody* red = gm->Ball(2);
    const Vector3 from = red->Position();
    Input::InjectPointerDown(Screen(from + Vector3{0.1f, 0, 0}));
    Frames(1);
    if (!gm->isObjectTouched) return Fail("touching the red ball did not pick it");
    for (int i = 1; i <= 12; ++i) {
        Input::InjectPointerMove(Screen(from + Vector3{0.1f - 0.25f * i, 0, 0.12f * i}));
        Frames(1);
    }
    Frames(10);
    if ((red->Position() - from).Magnitude() < 2) return Fail("dragging did not move the red ball");
    if (!Save("placement.png")) return 1;
    Input::InjectPointerUp(Screen(red->Position()));
    Frames(2);
    gm->SetMoveBall();
    Frames(2);
    return 0;
}

int Skills() {
    MyInfo::current = std::make_unique<MyInfo>();
    MyInfo::current->Info.iLevel = 12;  // the breaker and the booster open, the rest locked
    MyInfo::current->PurchasedSkill(1);
    GameManager* gm = Open(GameType::FightMode);
    if (!gm) return Fail("the fight did not start");

    // A full gauge opens the selector; the breaker is picked from it.
    PlayerInfo* me = gm->Panel(gm->m_iTurnIndex);
    me->SetPower(100);
    SkillItemMgr* mgr = SkillItemMgr::Instance;
    if (!mgr) return Fail("no skill selector");
    mgr->ShowSkillItem(gm->m_iTurnIndex);
    Frames(40);
    SkillItemMgr::ClickItem(3);  // locked: the balloon says so
    Frames(14);
    if (!mgr->m_bOpen) return Fail("the selector closed on a locked skill");
    if (!Save("selector.png")) return 1;
    SkillItemMgr::ClickItem(0);
    Frames(30);
    if (gm->m_iSKillIndex != 0 || !BallCrash::Instance->m_bSkillEnable)
        return Fail("the breaker was not armed");
    if (!Save("armed.png")) return 1;  // the armed cue ball's aura, the red guide

    Strike(*gm, 2, 0.55f);
    if (!FramesUntil([] { return BallCrash::Instance->bBomb; }, 300)) return Fail("no ball broke");
    Frames(9);
    if (!Save("breaker.png")) return 1;
    if (!WaitTurn(*gm)) return Fail("the breaker's stroke never ended");

    // The booster, armed straight away (as the online replay does).
    gm->OnClickSkill(1);
    Frames(30);
    if (!FollowJetpack::Instance || !FollowJetpack::Instance->Shown()) return Fail("no jet on the cue ball");
    Strike(*gm, gm->m_iTurnIndex == 0 ? 2 : 2, 0.3f);
    Frames(24);
    if (!FollowJetpack::Instance->Firing()) return Fail("the jet is not firing");
    if (!Save("booster.png")) return 1;
    if (!WaitTurn(*gm)) return Fail("the booster's stroke never ended");

    gm->OnClickSkill(2);
    Frames(40);
    if (!MoveBlade::Instance->m_bRun) return Fail("no blade");
    Strike(*gm, 2, 0.35f);
    Frames(20);
    if (!Save("blade.png")) return 1;
    if (!WaitTurn(*gm)) return Fail("the blade's stroke never ended");

    gm->OnClickSkill(3);
    Frames(50);
    for (int i = 0; i < 3; ++i)
        if (gm->Ball(i)->Object().transform().localScale().x < 10.9f) return Fail("a ball did not grow");
    Strike(*gm, 2, 0.4f);
    Frames(15);
    if (!Save("grow.png")) return 1;
    if (!WaitTurn(*gm)) return Fail("the grow stroke never ended");
    return 0;
}

// The frame as it stands, drawn again without advancing the game.
bool Draw(Bitmap& out) {
    g_host->renderSystem().RenderFrame(g_host->width(), g_host->height());
    return g_host->renderSystem().device().ReadPixels(out);
}

// Pixels inside the rectangle (screen pixels, origin bottom left) that differ between two frames.
int Differing(const Bitmap& a, const Bitmap& b, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
        for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
            const int row = a.height - 1 - y;
            if (x < 0 || row < 0 || x >= a.width || row >= a.height) continue;
            const uint8_t *p = a.Row(row) + x * 4, *q = b.Row(row) + x * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(p[c]) - int(q[c])) > 10) {
                    ++n;
                    break;
                }
        }
    return n;
}

// The stick reaches past the table under seat 0's panel: the panel is drawn over it and hides it.
int StickUnderHud() {
    GameManager* gm = GameManager::Instance;
    CueController* cue = CueController::Instance;
    PlayerInfo* panel = gm ? gm->Panel(0) : nullptr;
    if (!gm || !cue || !panel || !panel->m_Contents || !cue->CueSlider) return Fail("no fight screen");
    auto* back = panel->m_Contents->GetComponent<RectTransform>();
    if (!back) return Fail("the panel has no rectangle");
    Frames(120);  // the turn banner folds away
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vector3& c : back->GetWorldCorners()) {
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    // Clear of the rounded corners and the edge's smoothing.
    x0 += 8, y0 += 8, x1 -= 8, y1 -= 8;

    // The cue ball on the cloth below and right of the panel, aimed straight away from the panel's middle.
    Camera* cam = Camera::main();
    BallBody* mine = gm->Ball(gm->CueBallIndex());
    const float depth = cam->WorldToScreenPoint(mine->Position()).z, ballY = mine->Position().y;
    auto world = [&](float x, float y) {
        Vector3 w = cam->ScreenToWorldPoint({x, y, depth});
        w.y = ballY;
        return w;
    };
    const Vector3 at = world(x1 + 140, y0 - 110), middle = world((x0 + x1) / 2, (y0 + y1) / 2);
    mine->SetPosition(at);
    mine->Halt();
    GameObject* target = GameObject::Create("Away from the panel");
    target->transform().SetPosition(at + (at - middle));
    cue->FindRedBall(&mine->Object().transform(), &target->transform());
    Frames(3);

    Bitmap with, without, bare, bareWithout;
    const Vector3 rest = cue->CueSlider->localPosition();
    if (!Draw(with)) return Fail("no pixels");
    cue->CueSlider->SetLocalPosition({0, 0, CueController::kSliderAway});
    Draw(without);
    panel->m_Contents->SetActive(false);
    Draw(bareWithout);
    cue->CueSlider->SetLocalPosition(rest);
    Draw(bare);
    panel->m_Contents->SetActive(true);
    engine::Destroy(target);

    const int reaching = Differing(bare, bareWithout, x0, y0, x1, y1);
    const int showing = Differing(with, without, x0, y0, x1, y1);
    std::printf("skill_shots: the stick covers %d pixels of the panel's place, %d show through the panel\n",
                reaching, showing);
    if (reaching < 200) return Fail("the stick does not reach under the panel: nothing to check");
    if (showing > 0) return Fail("the stick shows through the seat panel");
    SavePng(g_dir + "/stick_under_hud.png", with);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Fail("usage: skill_shots OUT_DIR");
    g_dir = argv[1];
    Application app;
    RenderHostOptions options = RenderHostOptions::Offscreen(1600, 720);
    std::string error;
    auto host = RenderHost::Create(app, options, &error);
    if (!host) return Fail(error);
    g_host = host.get();
    screens::Attach(app, *host);
    Input::AttachTo(app);
    screens::LoadTexts("en");
    global::SetSkillName();
    RegisterRefereeMatchScene();
    if (int rc = Placement()) return rc;
    if (int rc = Skills()) return rc;
    if (int rc = StickUnderHud()) return rc;
    std::printf("skill_shots: all pictures saved\n");
    return 0;
}
