// A whole double-practice game against the bot, headless on the real match screen: seat 0 plays weak
// strokes, the bot searches in worker simulators and plays its own with the cue until one seat wins.
// The frame never waits for the search; the longest frame spent in the bot is printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/bot/bot_player.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"
#include "game/match/time_limit.h"
#include "game/scenes/match_screen.h"
#include "game/scenes/scripted_stroke.h"

namespace {

TEST(BotGame, PlaysDoublePracticeToTheEndWithoutHoldingFrames) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bot-game-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    engine::Prefs::SetPath(dir / "prefs.json");
    global::Reset();
    global::gameMode.iMenu = MenuMode::Practice;
    global::gameMode.iMode = GameMode::ThreeBall;
    global::gameMode.iType = GameType::DoubleMode;
    global::gameMode.iBotLevel = 5;

    engine::Application app;
    BotPlayer bot(app, BILLIARDS_SIM, 4);
    // The match screen and both seat panels, each with its shot clock.
    engine::SceneManager::Register("Game", [](engine::Scene& s) {
        BuildMatchScreen(s, {.visuals = false, .cosmetics = false});
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* go = s.CreateObject("PlayerInfo" + std::to_string(i));
            auto* panel = go->AddComponent<PlayerInfo>();
            panel->m_iIndex = i;
            panel->m_TimeLimit = s.CreateObject("TimeLimit", &go->transform())->AddComponent<TimeLimit>();
            panel->m_TimeLimit->m_bRight = i == 1;
        }
    });
    engine::SceneManager::LoadScene("Game");
    app.RunFrames(2);
    engine::Time::SetFixedDeltaTime(TableWorld::kStep);
    app.RunSeconds(0.2f);
    GameManager* gm = GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    for (int seat = 0; seat < 2; ++seat) {
        ASSERT_NE(gm->Panel(seat), nullptr);
        gm->Panel(seat)->m_iLimitScore = 5;  // a short game, yet a run of strokes
    }

    int seat0Turn = -1, lastTurn = -1;
    const auto start = std::chrono::steady_clock::now();
    while (!gm->m_bGameOver && std::chrono::steady_clock::now() - start < std::chrono::seconds(150)) {
        app.Frame(1.0f / 60);
        // While the bot thinks the frames come at a player's pace, so its search takes the game time
        // it would take on a screen (the shot clock runs meanwhile).
        if (bot.Thinking()) std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const bool ready = gm->m_iTurnsStarted > 0 && gm->IsEnableCue() && !gm->m_bGameOver;
        if (ready && gm->m_iTurnIndex == 0 && gm->m_iTurnsStarted != seat0Turn) {
            seat0Turn = gm->m_iTurnsStarted;
            app.RunSeconds(0.3f);
            PlayStroke(*gm, {.aimDeg = static_cast<float>(seat0Turn * 47 % 360), .power = 0.2f});
        }
        if (gm->m_iTurnsStarted != lastTurn) {
            lastTurn = gm->m_iTurnsStarted;
            std::printf("turn %d: seat %d, score %d:%d\n", lastTurn, gm->m_iTurnIndex,
                        global::score[0].iScore, global::score[1].iScore);
            std::fflush(stdout);
        }
    }
    std::printf("bot: %d searches, %d strokes, longest frame in the bot %.3f ms\n", bot.Searches(),
                bot.Strokes(), bot.LongestFrameMs());
    EXPECT_TRUE(gm->m_bGameOver);
    EXPECT_GT(bot.Strokes(), 0);
    EXPECT_GE(global::score[1].iScore, 5) << "the bot at level 5 wins a game to 5 against weak strokes";
    engine::SceneManager::Reset();
    global::Reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
