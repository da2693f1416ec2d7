// A ServerMgr for tests that talk to a game server, canned or real: fresh player data, preferences in a
// file of the test's own, and the service living in a loaded scene "A" (scene "B" holds one too, for
// tests that change scenes).
//
//   void SetUp() override { StartServerMgr(server->Url(""), "servermgr_test"); }
//   EXPECT_EQ(Call([&](auto cb) { mgr->SignUp(cb); }), 100);
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/test_support.h"
#include "game/core/global.h"
#include "game/match/mission_info.h"
#include "game/player/my_info.h"
#include "game/server/country_plugin.h"
#include "game/server/global_notice.h"
#include "game/server/rank_info.h"
#include "game/server/server_mgr.h"

// What Call returns when the operation never called back.
inline constexpr int kNoCallback = -12345;

class ServerMgrTestBase : public engine::EngineTest {
protected:
    // Call from SetUp (through ASSERT_NO_FATAL_FAILURE when more follows).
    void StartServerMgr(const std::string& hostUrl, const std::string& prefsName) {
        prefsFile =
            std::filesystem::temp_directory_path() / (prefsName + "_" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(prefsFile);
        engine::Prefs::SetPath(prefsFile);
        global::Reset();
        MyInfo::current = std::make_unique<MyInfo>();
        MissionInfo::current = std::make_unique<MissionInfo>();
        RankInfo::Reset();
        m_savedHost = ServerMgr::m_hostUrl;
        ASSERT_TRUE(ServerMgr::SetHostUrl(hostUrl));
        m_subNotice =
            GlobalNotice::Show.Subscribe([this](const std::string& key) { notices.push_back(key); });
        for (const char* scene : {"A", "B"})
            engine::SceneManager::Register(
                scene, [](engine::Scene& s) { s.CreateObject("server")->AddComponent<ServerMgr>(); });
        engine::SceneManager::LoadScene("A");
        app.RunFrames(1);
        mgr = ServerMgr::Instance;
        ASSERT_NE(mgr, nullptr);
    }
    void TearDown() override {
        engine::EngineTest::TearDown();
        CountryPlugin::source = nullptr;
        GlobalNotice::Show.Unsubscribe(m_subNotice);
        ServerMgr::OnAccountDeleted.Clear();
        if (!m_savedHost.empty()) ServerMgr::m_hostUrl = m_savedHost;
        if (!prefsFile.empty()) std::filesystem::remove(prefsFile);
    }

    // Frames (with a little real time between them) until every request has called back.
    void Settle() {
        app.RunUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return ServerMgr::Instance && ServerMgr::Instance->InFlight() == 0;
            },
            settleFrames);
        app.RunFrames(1);
    }
    // Runs one int-callback operation: the callback's value, or kNoCallback when it was not called.
    int Call(const std::function<void(ServerMgr::Callback)>& op) {
        int got = kNoCallback, calls = 0;
        op([&](int r) { got = r, ++calls; });
        Settle();
        EXPECT_LE(calls, 1) << "a callback runs once";
        return got;
    }

    int settleFrames = 5000;
    std::filesystem::path prefsFile;
    std::vector<std::string> notices;
    ServerMgr* mgr = nullptr;

private:
    std::string m_savedHost;
    engine::Subscription m_subNotice = 0;
};
