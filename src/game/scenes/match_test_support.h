// The match screen headless on a 2400 x 1080 screen (the layout's reference, so canvas units are
// pixels): the real table, balls, cue rig and shot controls, with pointer input wired into the frame.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/prefs.h"
#include "engine/core/test_support.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_controller.h"
#include "game/physics/cue_data_info.h"
#include "game/scenes/match_screen.h"

class MatchTest : public engine::EngineTest {
protected:
    void SetUp() override {
        global::Reset();
        CueDataInfo::Reset();
        m_dir = std::filesystem::temp_directory_path() / ("aim-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        engine::Prefs::SetPath(m_dir / "prefs.json");
        engine::Input::Reset();
        engine::Screen::SetSize(2400, 1080);
        m_input = engine::Input::AttachTo(app);
        global::gameMode.iMenu = MenuMode::Practice;
        global::gameMode.iType = GameType::SingleMode;
    }
    void TearDown() override {
        app.onInput.Unsubscribe(m_input);
        engine::EngineTest::TearDown();
        engine::Input::Reset();
        global::Reset();
        std::filesystem::remove_all(m_dir);
    }

    // Opens the Game scene and waits for the first turn (the cue aimed at the red ball).
    void Open() {
        RegisterMatchScene({.visuals = false});
        engine::SceneManager::LoadScene("Game");
        ASSERT_TRUE(app.RunUntil(
            [] { return GameManager::Instance && GameManager::Instance->m_iTurnsStarted > 0; }, 600));
        gm = GameManager::Instance;
        cue = CueController::Instance;
        ASSERT_NE(cue, nullptr);
        for (int i = 0; i < 4; ++i) ball[i] = static_cast<BallCollision*>(gm->balls[static_cast<size_t>(i)]);
    }
    // A ball at rest at (x, z); x = 100 takes it off the table.
    void Place(int i, float x, float z) {
        ball[i]->SetPosition({x, GameManager::kBallY, z});
        ball[i]->Halt();
        ball[i]->bSleep = true;
    }
    // Turns the cue so that it aims along aimDeg (0 = +x, 90 = +z) and redraws the guide.
    void Aim(float aimDeg) {
        // The pivot's forward points back along the cue: yaw = atan2(fx, fz) of -aim.
        const float a = aimDeg * engine::Mathf::Deg2Rad;
        cue->CurrentAngle = std::atan2(-std::cos(a), -std::sin(a)) * engine::Mathf::Rad2Deg;
        cue->SensitiveMove(0);
    }
    // The screen point of a canvas element's centre.
    static engine::Vector2 ScreenOf(engine::RectTransform* rt) {
        engine::Canvas::ForceUpdateCanvases();
        auto c = rt->GetWorldCorners();
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    void Press(engine::Vector2 p) {
        engine::Input::InjectPointerDown(p);
        app.RunFrames(1);
    }
    void MoveTo(engine::Vector2 p) {
        engine::Input::InjectPointerMove(p);
        app.RunFrames(1);
    }
    void Release(engine::Vector2 p) {
        engine::Input::InjectPointerUp(p);
        app.RunFrames(1);
    }
    // Waits for the balls to stop and the next turn to begin.
    bool WaitTurn() {
        const int turns = gm->m_iTurnsStarted;
        return app.RunUntil([&] { return gm->m_iTurnsStarted > turns; }, 20000);
    }
    int Strokes() const { return gm ? gm->m_iStrokes : -1; }

    std::filesystem::path m_dir;
    GameManager* gm = nullptr;
    CueController* cue = nullptr;
    BallCollision* ball[4]{};

private:
    engine::Subscription m_input = 0;
};
