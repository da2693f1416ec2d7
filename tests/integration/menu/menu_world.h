// The fixture of the menu's tests: the Menu scene against the game's own back end (one per suite, in a
// fresh folder), and for each test a fresh run's state, its own preference file and a 1600x720 screen.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "embedded_backend.h"
#include "engine/core/prefs.h"
#include "engine/core/test_support.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "game/core/global.h"
#include "game/match/mission_info.h"
#include "game/player/my_info.h"
#include "game/scenes/menu_scene.h"
#include "game/server/login_mgr.h"
#include "game/server/rank_info.h"
#include "game/server/server_mgr.h"

class MenuWorld : public engine::EngineTest {
protected:
    // name keeps each suite's server folder and preference files apart.
    explicit MenuWorld(std::string name) : m_name(std::move(name)) {}

    static std::filesystem::path TempPath(const std::string& name) {
        return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    }
    static std::filesystem::path ServerDir(const std::string& name) { return TempPath(name + "-it-server"); }
    // For the suite's SetUpTestSuite and TearDownTestSuite.
    static void StartBackend(const std::string& name) {
        std::filesystem::remove_all(ServerDir(name));
        s_backend = new EmbeddedBackend;
        EmbeddedBackend::Options options;
        options.dataDir = ServerDir(name);
        options.realtimePort = 0;
        ASSERT_TRUE(s_backend->Start(options));
        ASSERT_TRUE(ServerMgr::SetHostUrl(s_backend->ServerUrl()));
    }
    static void StopBackend(const std::string& name) {
        delete s_backend;
        s_backend = nullptr;
        std::filesystem::remove_all(ServerDir(name));
    }

    void SetUp() override {
        m_prefs = TempPath(m_name + "-it-prefs-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        std::filesystem::remove(m_prefs);
        engine::Prefs::SetPath(m_prefs);
        FreshRun();
        engine::Input::Reset();
        engine::Input::AttachTo(app);
        engine::Screen::SetSize(1600, 720);
        RegisterMenuScene();
    }
    void TearDown() override {
        engine::EngineTest::TearDown();
        engine::Input::Reset();
        LoginMgr::s_bAutoGuest = false;
        std::filesystem::remove(m_prefs);
    }
    // What a new start of the program has: nothing in memory, the device's preferences on disk.
    void FreshRun() {
        engine::SceneManager::Reset();
        global::Reset();
        MyInfo::current.reset();
        MissionInfo::current.reset();
        RankInfo::Reset();
        LoginMgr::s_bAutoGuest = true;
    }

    // Frames with a little real time between them, so the back end's replies come in.
    bool Until(const std::function<bool()>& done, int frames = 900) {
        return app.RunUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return done();
            },
            frames, 1.0f / 60.0f);
    }
    void Settle(float seconds) {
        app.RunFrames(static_cast<int>(seconds * 60), 1.0f / 60.0f);
        Until([] { return !ServerMgr::Instance || ServerMgr::Instance->InFlight() == 0; });
    }

    static inline EmbeddedBackend* s_backend = nullptr;
    std::filesystem::path m_prefs;

private:
    std::string m_name;
};
