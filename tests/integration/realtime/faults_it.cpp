// Clients and servers that vanish: nobody hangs and everyone is told.
#include <signal.h>

#include "realtime_fixture.h"

TEST(RealtimeFaults, KilledClientLeavesItsRoom) {
    ServerProcess server(1500);
    TestClient a(server.Port());
    auto b = std::make_unique<TestClient>(server.Port());
    a.Connect("Mode-Multi-1-ThreeBall-FightMode-0");
    std::string room = RoomOf(a.JoinOrCreate());
    b->Connect("Mode-Multi-1-ThreeBall-FightMode-0");
    b->JoinOrCreate();
    ASSERT_TRUE(a.Expect("entered 2"));

    b->Process().Kill(SIGKILL);
    // The server notices after its time-out and tells the one left behind.
    EXPECT_EQ(a.Expect("playerleft 2", 10s).value_or(""), "playerleft 2 master=1 players=1");

    // The seat is free again and the room still works.
    TestClient c(server.Port());
    c.Connect("Mode-Multi-1-ThreeBall-FightMode-0");
    EXPECT_EQ(RoomOf(c.JoinOrCreate()), room);
    ASSERT_TRUE(a.Expect("entered 3"));
    ASSERT_TRUE(c.Do("rpc others 1 MakePlayer"));
    EXPECT_TRUE(a.Expect("rpc 3 1 MakePlayer"));
}

TEST(RealtimeFaults, KilledServerDisconnectsClientsWithinTimeout) {
    auto server = std::make_unique<ServerProcess>();
    TestClient a(server->Port()), b(server->Port());
    a.Connect("Mode-Multi-1-ThreeBall-FightMode-0", 2000);
    a.JoinOrCreate();
    b.Connect("Mode-Multi-1-ThreeBall-FightMode-0", 2000);
    b.JoinOrCreate();
    ASSERT_TRUE(a.Expect("entered 2"));

    auto killed = std::chrono::steady_clock::now();
    server->Process().Kill(SIGKILL);
    // ENet probes every half second; the time-out runs from the first unanswered probe.
    for (TestClient* c : {&a, &b}) {
        EXPECT_TRUE(c->Expect("left", 5s));
        EXPECT_EQ(c->Expect("disconnected", 5s).value_or(""), "disconnected timeout");
    }
    auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
    EXPECT_LE(took.count(), 2000 + 1000) << "disconnect took " << took.count() << " ms";
}

TEST(RealtimeFaults, StoppedServerSaysGoodbye) {
    auto server = std::make_unique<ServerProcess>();
    TestClient a(server->Port());
    a.Connect("Mode-Multi-1-ThreeBall-FightMode-0", 10000);
    server->Process().Kill(SIGTERM);
    EXPECT_EQ(a.Expect("disconnected", 3s).value_or(""), "disconnected server_closed");
}

TEST(RealtimeFaults, NoServerMeansConnectFailed) {
    uint16_t port;
    {
        ServerProcess gone;  // a port that was free a moment ago and is free again now
        port = gone.Port();
    }
    TestClient a(port);
    ASSERT_TRUE(a.Do("connect Mode-Multi-1-ThreeBall-FightMode-0 - 1000"));
    EXPECT_EQ(a.Expect("disconnected", 5s).value_or(""), "disconnected connect_failed");
}
