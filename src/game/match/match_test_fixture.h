// A Game scene with the match controller and both seat panels (each with its shot clock), no balls:
// the referee and the turn flow on their own. The controller's own recorder takes what it shows, plays
// and asks for.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/test_support.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/core/snd_ui.h"
#include "game/match/contact_log.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"
#include "game/match/rules.h"
#include "game/match/time_limit.h"

class MatchFixture : public engine::EngineTest {
protected:
    // Builds the scene for the menu, ball game and type given and lets the panels settle.
    void Open(int menu, int mode, int type) {
        global::Reset();
        global::gameMode.iMenu = menu;
        global::gameMode.iMode = mode;
        global::gameMode.iType = type;
        m_dir = std::filesystem::temp_directory_path() / ("referee-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        engine::Prefs::SetPath(m_dir / "prefs.json");
        engine::SceneManager::Register("Game", [this](engine::Scene& s) {
            engine::GameObject* go = s.CreateObject("GameManager");
            gm = go->AddComponent<GameManager>();
            rec = &gm->Recorder();
            rec->cueTime = cueTime;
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

    // Effects and voices of one id.
    int Count(int id) const {
        return rec->sound.Count(SoundRecorder::Kind::Effect, id) +
               rec->sound.Count(SoundRecorder::Kind::Voice, id);
    }
    std::vector<int> Sounds() const {
        std::vector<int> ids;
        for (const SoundRecorder::Call& c : rec->sound.calls)
            if (c.kind != SoundRecorder::Kind::Vibration) ids.push_back(c.id);
        return ids;
    }

    std::filesystem::path m_dir;
    GameManager* gm = nullptr;
    MatchRecorder* rec = nullptr;
    int cueTime = 0;  // the equipped cue's time value the panels read when they start
    engine::Text* inning = nullptr;
    PlayerInfo* panel[2] = {};
    TimeLimit* clock[2] = {};
};
