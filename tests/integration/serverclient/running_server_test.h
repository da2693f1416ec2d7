// The fixture of the client's tests on a running billiards-server: one server for each suite, on a fresh
// database, and a fresh server client for each test. Tests skip when the build has no server program.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/server/server_mgr_test_support.h"
#include "game_server_process.h"

class RunningServerTest : public ServerMgrTestBase {
protected:
    // The name keeps each suite's stored sign-in apart.
    explicit RunningServerTest(std::string clientName) : m_clientName(std::move(clientName)) {}

    static void SetUpTestSuite() {
        if (GameServerProcess::Program().empty()) return;
        s_server = new GameServerProcess();
        if (!s_server->Start()) {
            delete s_server;
            s_server = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override {
        if (GameServerProcess::Program().empty()) GTEST_SKIP() << "billiards-server is not built";
        ASSERT_NE(s_server, nullptr) << "billiards-server did not start";
        static FixedCountry korea("kr");
        CountryPlugin::source = &korea;
        settleFrames = 20000;
        StartServerMgr(s_server->Url(), m_clientName);
    }

    // A fresh guest account, signed in on this client.
    void NewGuest() {
        mgr->m_login = {};
        mgr->m_login.bGuest = true;
        ASSERT_EQ(Call([&](auto cb) { mgr->SignUp(cb); }), 100);
        ASSERT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), 1);
    }

    static inline GameServerProcess* s_server = nullptr;

private:
    std::string m_clientName;
};
