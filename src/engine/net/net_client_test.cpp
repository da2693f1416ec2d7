/*
 * Runs the client with no server behind it, checking the calls it refuses and how it reports a
 * disconnect that was asked for. The tests set a loopback region so that Connect can start; they
 * finish without waiting for an answer.
 */
#include "engine/net/net_client.h"

#include <gtest/gtest.h>

namespace engine::net {
namespace {

// What the client refuses before anything reaches the network.
TEST(NetClient, RefusesWhatItCannotSend) {
    NetClient c;
    EXPECT_FALSE(c.JoinRandomRoom());
    EXPECT_FALSE(c.CreateRoom({}));
    EXPECT_FALSE(c.JoinRandomOrCreateRoom({}));
    EXPECT_FALSE(c.Rpc(1, "MakePlayer", RpcTarget::AllViaServer));
    // View id 0 is the failure result of Instantiate.
    EXPECT_EQ(c.Instantiate("prefab/MultiPlayer", {}), 0u);
    EXPECT_FALSE(c.TransferOwnership(5, 1));
    EXPECT_FALSE(c.IsMine(5));

    EXPECT_FALSE(c.Connect(ConnectSettings{}));  // no version string
    ConnectSettings tooLong;
    // One character over the limit, the shortest string that is too long.
    tooLong.appVersion = std::string(proto::kMaxAppVersion + 1, 'v');
    EXPECT_FALSE(c.Connect(tooLong));

    // With a valid version string, the empty region list is left as the reason for the refusal.
    c.Regions().Clear();
    ConnectSettings ok;
    ok.appVersion = "Mode-Multi-1-ThreeBall-FightMode-0";
    EXPECT_FALSE(c.Connect(ok));  // no region to go to
    EXPECT_EQ(c.State(), ClientState::Disconnected);

    c.Regions().Set("local", {"127.0.0.1", 9});
    EXPECT_TRUE(c.Connect(ok));
    EXPECT_FALSE(c.Connect(ok)) << "a second connect while connecting";
    EXPECT_FALSE(c.JoinRandomRoom()) << "not connected to master yet";
    c.Disconnect();
    EXPECT_EQ(c.State(), ClientState::Disconnected);
}

TEST(NetClient, OwnDisconnectIsReportedAtTheNextService) {
    struct Listener : NetListener {
        void OnDisconnected(DisconnectCause c) override { causes.push_back(c); }
        std::vector<DisconnectCause> causes;
    } l;
    NetClient c;
    c.AddListener(&l);
    c.Regions().Set("local", {"127.0.0.1", 9});
    ConnectSettings s;
    s.appVersion = "v";
    ASSERT_TRUE(c.Connect(s));
    c.Disconnect();
    EXPECT_TRUE(l.causes.empty()) << "events come only from Service()";
    c.Service();
    EXPECT_EQ(l.causes, (std::vector<DisconnectCause>{DisconnectCause::ClientDisconnect}));
    // The rate is clamped to 1..100: 0 becomes 1 and 1000 becomes 100.
    c.SetSendRate(0);
    EXPECT_EQ(c.SendRate(), 1);
    c.SetSendRate(1000);
    EXPECT_EQ(c.SendRate(), 100);
}

}  // namespace
}  // namespace engine::net
