// A Game scene with the match controller and both seat panels (each with its shot clock), no balls:
// the referee and the turn flow on their own. Sounds, banners and captions are recorded.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/test_support.h"
#include "engine/ui/text.h"
#include "game/match/contact_log.h"
#include "game/match/game_manager.h"
#include "game/core/global.h"
#include "game/match/player_info.h"
#include "game/match/rules.h"
#include "game/match/table_sound.h"
#include "game/match/time_limit.h"
#include "game/match/turn_flow.h"

class MatchFixture : public engine::EngineTest {
protected:
    struct BannerCall {
        std::string title, sub;
        bool quick;
    };

    // Builds the scene for the menu, ball game and type given and lets the panels settle.
    void Open(int menu, int mode, int type) {
        global::Reset();
        global::gameMode.iMenu = menu;
        global::gameMode.iMode = mode;
        global::gameMode.iType = type;
        m_dir = std::filesystem::temp_directory_path() / ("referee-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        engine::Prefs::SetPath(m_dir / "prefs.json");
        TableSound::playSnd = [this](int id, float, float) { sounds.push_back(id); };
        GameManager::ShowBanner = [this](const std::string& t, const std::string& s, float, float) {
            banners.push_back({t, s, false});
        };
        RefereeShow::quickBanner = [this](const std::string& t, const std::string& s, float, float) {
            banners.push_back({t, s, true});
        };
        TurnHooks::showResult = [this](int loser) { results.push_back(loser); };
        TurnHooks::turnBanner = [this](int kind) { turnBanners.push_back(kind); };
        engine::SceneManager::Register("Game", [this](engine::Scene& s) {
            engine::GameObject* go = s.CreateObject("GameManager");
            gm = go->AddComponent<GameManager>();
            inning = s.CreateObject("Inning")->AddComponent<engine::Text>();
            gm->m_txtInning = inning;
            for (int i = 0; i < 2; ++i) {
                engine::GameObject* p = s.CreateObject("Player" + std::to_string(i));
                panel[i] = p->AddComponent<PlayerInfo>();
                panel[i]->m_iIndex = i;
                engine::GameObject* c = s.CreateObject("Clock", &p->transform());
                clock[i] = c->AddComponent<TimeLimit>();
                panel[i]->m_TimeLimit = clock[i];
                panel[i]->m_txtScore = s.CreateObject("Score", &p->transform())->AddComponent<engine::Text>();
            }
        });
        engine::SceneManager::LoadScene("Game");
        app.RunFrames(2);
        app.RunSeconds(0.2f);  // the panels apply the local targets after 0.1 s
    }

    void TearDown() override {
        TableSound::playSnd = nullptr;
        GameManager::ShowBanner = nullptr;
        RefereeShow::quickBanner = nullptr;
        TurnHooks::Clear();
        EngineTest::TearDown();
        global::Reset();
        std::filesystem::remove_all(m_dir);
    }

    // One stroke's reports straight into the referee, as the balls would make them.
    void Feed(const std::string& log, int turn = 0) {
        gm->m_iTurnIndex = turn;
        ContactLog::BeginStroke(*gm);
        ContactLog::Feed(*gm, ContactLog::Parse(log, turn, global::gameMode.iMode == GameMode::FourBall));
    }

    int Count(int id) const {
        int n = 0;
        for (int s : sounds) n += s == id;
        return n;
    }

    std::filesystem::path m_dir;
    GameManager* gm = nullptr;
    engine::Text* inning = nullptr;
    PlayerInfo* panel[2] = {};
    TimeLimit* clock[2] = {};
    std::vector<int> sounds, results, turnBanners;
    std::vector<BannerCall> banners;
};
