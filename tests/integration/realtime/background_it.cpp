// A client whose application goes to the background stops calling Service(); the keep-alive thread
// holds its seat for the keep-alive time, and the events of that time arrive when it comes back.
#include <thread>

#include "engine/net/net_client.h"
#include "realtime_fixture.h"

using namespace engine::net;

namespace {

class Log : public NetListener {
public:
    void OnPlayerLeft(int actor) override { left.push_back(actor); }
    void OnRpc(const RpcCall& c) override { calls.push_back(c.method); }
    void OnDisconnected(DisconnectCause c) override { cause = c; }
    std::vector<int> left;
    std::vector<std::string> calls;
    DisconnectCause cause = DisconnectCause::None;
};

struct BackgroundTest : ::testing::Test {
    void Meet(uint32_t keepAliveMs) {
        ConnectSettings s;
        s.appVersion = "Mode-Multi-1-ThreeBall-FightMode-0";
        s.backgroundKeepAliveMs = keepAliveMs;
        for (auto* c : {&front, &back}) {
            c->Regions().Set("local", {"127.0.0.1", server.Port()});
            ASSERT_TRUE(c->Connect(s));
        }
        front.AddListener(&frontLog);
        back.AddListener(&backLog);
        ASSERT_TRUE(Until([&] { return front.IsConnected() && back.IsConnected(); }));
        ASSERT_TRUE(back.CreateRoom({}));
        ASSERT_TRUE(Until([&] { return back.InRoom(); }));
        ASSERT_TRUE(front.JoinRandomRoom());
        ASSERT_TRUE(Until([&] { return back.Room().players.size() == 2 && front.InRoom(); }));
    }
    // Services `front` only (and `back` too unless it is in the background).
    bool Until(const std::function<bool()>& pred, std::chrono::milliseconds t = 5000ms,
               bool serviceBack = true) {
        auto until = std::chrono::steady_clock::now() + t;
        while (std::chrono::steady_clock::now() < until) {
            front.Service();
            if (serviceBack) back.Service();
            if (pred()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    ServerProcess server{1500};
    NetClient front, back;
    Log frontLog, backLog;
};

TEST_F(BackgroundTest, SeatIsKeptWhileInBackground) {
    Meet(10000);
    back.SetApplicationBackground(true);
    ASSERT_TRUE(front.Rpc(1, "SendEmoticon", RpcTarget::Others, {int32_t(0), int32_t(3)}));
    // Well past the server's 1.5 s time-out, with no Service() on the backgrounded client.
    EXPECT_FALSE(Until([&] { return !frontLog.left.empty(); }, 3000ms, false));
    EXPECT_TRUE(backLog.calls.empty()) << "events must wait for the foreground";
    back.SetApplicationBackground(false);
    ASSERT_TRUE(Until([&] { return backLog.calls.size() == 1; }));
    EXPECT_EQ(backLog.calls[0], "SendEmoticon");
    EXPECT_TRUE(back.InRoom());
    EXPECT_EQ(backLog.cause, DisconnectCause::None);
}

TEST_F(BackgroundTest, KeepAliveRunsOut) {
    Meet(500);
    back.SetApplicationBackground(true);
    // The keep-alive ends after 0.5 s, the server's time-out 1.5 s later.
    EXPECT_TRUE(Until([&] { return frontLog.left.size() == 1; }, 5000ms, false));
    back.SetApplicationBackground(false);
    ASSERT_TRUE(Until([&] { return backLog.cause != DisconnectCause::None; }));
    EXPECT_EQ(backLog.cause, DisconnectCause::BackgroundTimeout);
    EXPECT_FALSE(back.IsConnected());
}

}  // namespace
