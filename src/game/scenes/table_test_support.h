// A Game scene without visuals for tests: the real table, balls and match controller, with every sound
// and vibration request recorded.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/test_support.h"
#include "game/core/global.h"
#include "game/core/snd_ui.h"
#include "game/core/sound_out.h"
#include "game/match/game_manager.h"
#include "game/physics/ball_collision.h"
#include "game/scenes/game_table.h"

struct SoundCall {
    int id;
    float volume;
};

// Counts how often an effect object was (re)shown.
class ShowCounter : public engine::Component {
public:
    int shown = 0;
    void OnEnable() override { ++shown; }
};

class TableTest : public engine::EngineTest, public SoundOut {
protected:
    void SetUp() override {
        global::Reset();
        m_dir = std::filesystem::temp_directory_path() / ("table-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        engine::Prefs::SetPath(m_dir / "prefs.json");
        global::gameMode.iMenu = m_menu;
    }
    void TearDown() override {
        engine::EngineTest::TearDown();
        global::Reset();
        std::filesystem::remove_all(m_dir);
    }

    // The table's sounds and buzzes, recorded.
    void PlaySnd(int id, float volume, float) override { sounds.push_back({id, volume}); }
    void PlayVoice(int id, int, float volume) override { sounds.push_back({id, volume}); }
    void Vibrate(int level) override { vibrations.push_back(level); }

    // Builds and starts the Game scene for the current global::gameMode.
    void Open() {
        RegisterGameScene({.visuals = false});
        engine::SceneManager::LoadScene("Game");
        app.RunFrames(2);
        gm = GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        gm->Use({.sound = this});
        for (int i = 0; i < 4; ++i) ball[i] = static_cast<BallCollision*>(gm->balls[i]);
        for (int i = 0; i < 5; ++i) eff[i] = gm->m_eff[i]->AddComponent<ShowCounter>();
        sounds.clear();
        vibrations.clear();
    }
    // A ball at rest at (x, z); x = 100 takes it out of play.
    void Place(int i, float x, float z) {
        ball[i]->SetPosition({x, GameManager::kBallY, z});
        ball[i]->Halt();
        ball[i]->bSleep = true;
    }
    // Rolling without slip along the cloth.
    void Roll(int i, engine::Vector3 v) {
        const float r = ball[i]->sphere()->collider()->Radius();
        ball[i]->body()->SetVelocity(v);
        ball[i]->body()->SetAngularVelocity(engine::Vector3::Cross(engine::Vector3::up(), v) / r);
    }
    int CountSounds(int id) const {
        int n = 0;
        for (const SoundCall& s : sounds) n += s.id == id;
        return n;
    }

    int m_menu = MenuMode::Practice;
    std::filesystem::path m_dir;
    GameManager* gm = nullptr;
    BallCollision* ball[4]{};
    ShowCounter* eff[5]{};
    std::vector<SoundCall> sounds;
    std::vector<int> vibrations;
};
