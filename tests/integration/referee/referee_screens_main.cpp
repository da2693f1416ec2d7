// referee_screens OUT_DIR: the practice table for two in a hidden window, with the seat panels, banners,
// captions and results screen. The last stroke of a match is played through the real referee and turn
// flow (the earlier innings are written into the score record): two 3-cushion bank shots, the second
// reaching the target. Three pictures: the first scoring with its captions, its banner, and the results.
#include <cstdio>
#include <string>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/render/render_host.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_data_info.h"
#include "game/physics/stroke.h"
#include "game/scenes/match_hud.h"
#include "game/scenes/match_screen.h"
#include "game/screens/game_over.h"
#include "screen_driver.h"

using namespace engine;

namespace {

using screens::Frames;
using screens::FramesUntil;

int Fail(const std::string& what) {
    std::fprintf(stderr, "referee_screens: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Fail("usage: referee_screens OUT_DIR");
    const std::string dir = argv[1];
    Application app;
    RenderHostOptions options = RenderHostOptions::Offscreen(1600, 720);
    std::string error;
    auto host = RenderHost::Create(app, options, &error);
    if (!host) return Fail(error);
    screens::Attach(app, *host);
    screens::LoadTexts("en");
    global::gameMode.iMenu = MenuMode::Practice;
    global::gameMode.iMode = GameMode::ThreeBall;
    global::gameMode.iType = GameType::DoubleMode;
    SceneManager::Register("Game", [](Scene& s) {
        MatchScreenParts parts = BuildMatchScreen(s, {});
        BuildMatchHud(s, *parts.gm);
    });
    SceneManager::LoadScene("Game");
    GameManager* gm = nullptr;
    if (!FramesUntil(
            [&] {
                gm = GameManager::Instance;
                return gm && gm->m_iTurnsStarted > 0;
            },
            600))
        return Fail("the first turn did not start");
    PlayerInfo* me = gm->Panel(0);
    PlayerInfo* friendSeat = gm->Panel(1);
    if (!me || !friendSeat) return Fail("no seat panels");
    me->SetInfo("Player", 12, "kr", 1);

    // The innings before: seat 0 on 11 of 15, seat 1 on 9.
    global::iInning = 9;
    if (gm->m_txtInning) gm->m_txtInning->text = std::to_string(global::iInning);
    global::score[0] = {.iScore = 11, .iHighScore = 4, .iFail = 4, .iInning = 9, .iDoubleScoreCount = 1};
    global::score[1] = {.iScore = 9, .iHighScore = 3, .iFail = 5, .iInning = 8, .iDoubleScoreCount = 1};
    me->m_iScore = 11;
    friendSeat->m_iScore = 9;
    me->RefreshScores();
    friendSeat->RefreshScores();
    Frames(90);

    // Twice the same stroke from the practice line-up, at 158.88 degrees (away from the red, off the near
    // short cushion) at full power: a 3-cushion bank shot. The second one reaches the target.
    auto stroke = [&] {
        const float x[3] = {-5, -5, 5}, z[3] = {-1.25f, 0, 0};
        for (int i = 0; i < 3; ++i) {
            gm->balls[static_cast<size_t>(i)]->SetPosition({x[i], GameManager::kBallY, z[i]});
            gm->balls[static_cast<size_t>(i)]->Halt();
        }
        auto* cue = static_cast<BallCollision*>(gm->balls[0]);
        const CueData& row = CueDataInfo::cues[0];
        const float cueforce = static_cast<float>(row.iPower + 4);
        const StrokeImpulse impulse = StrokeFromPose(
            {.ballCentre = cue->Position(), .aimDeg = 158.88f, .cueSpin = row.iSpin * 0.016f}, cueforce);
        gm->OnShoot(cueforce);
        cue->PushShot(50);
        cue->Shot(impulse.force, impulse.point, cueforce);
        return FramesUntil([&] { return gm->m_iSuccess != -1; }, 900) && gm->m_iSuccess == 1;
    };
    if (!stroke()) return Fail("the first stroke did not score");
    Frames(15);
    if (!host->SaveScreenshot(dir + "/stroke_captions.png", &error)) return Fail(error);
    Frames(115);  // the banner is in
    if (!host->SaveScreenshot(dir + "/stroke_banner.png", &error)) return Fail(error);
    std::printf("scored: %s, %d points, seat 0 on %d\n", gm->m_verdict.caption.c_str(), gm->m_verdict.points,
                me->m_iScore);
    if (!FramesUntil([&] { return !gm->bStart && !gm->bRunningBall; }, 1800))
        return Fail("the next turn did not start");
    if (gm->m_iTurnIndex != 0)
        return Fail("the scorer lost the turn (time-outs " + std::to_string(gm->m_iTimeOuts) + ", strokes " +
                    std::to_string(gm->m_iStrokes) + ", turns " + std::to_string(gm->m_iTurnsStarted) + ")");
    if (!stroke()) return Fail("the second stroke did not score");

    if (!FramesUntil([&] { return gm->m_bGameOver; }, 900)) return Fail("the match did not end");
    GameOver* results = GameOver::Instance;
    if (!results || !results->IsShowing()) return Fail("the results screen did not open");
    Frames(200);
    if (!host->SaveScreenshot(dir + "/results.png", &error)) return Fail(error);
    std::printf("results: seat %d won %d to %d\n", results->m_iWinner, global::score[0].iScore,
                global::score[1].iScore);
    return 0;
}
