// What a hostile client tries against a running billiards-realtime: holding every connection slot
// with half-open connections from one socket, and filling a room with networked objects. Each attack
// fails while a fresh player is served.
#include <enet/enet.h>

#include <string>
#include <thread>

#include "realtime_fixture.h"

namespace {

const char* kVersion = "Mode-Multi-1-FourBall-FightMode-1";

TEST(RealtimeHostile, HalfOpenFloodFromOneAddressLeavesRoomForPlayers) {
    ServerProcess server(1500, 0, {"--max-clients", "24", "--max-per-address", "4"});
    ASSERT_EQ(enet_initialize(), 0);
    // One UDP socket on another loopback address asks for 40 connections and never answers.
    ENetAddress from{};
    enet_address_set_host_ip(&from, "127.0.0.2");
    from.port = 0;
    ENetHost* attacker = enet_host_create(&from, 40, 2, 0, 0);
    ASSERT_NE(attacker, nullptr);
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = server.Port();
    for (int i = 0; i < 40; ++i) enet_host_connect(attacker, &to, 2, 0);
    enet_host_flush(attacker);
    std::this_thread::sleep_for(200ms);

    TestClient fresh(server.Port());
    EXPECT_EQ(fresh.Connect(kVersion).rfind("connected", 0), 0u);
    EXPECT_NE(fresh.JoinOrCreate().find("joined "), std::string::npos);
    enet_host_destroy(attacker);
    enet_deinitialize();
}

// A full server says so, and the client can tell the player; a seat that frees up lets it in.
TEST(RealtimeHostile, FullServerTellsTheClientWhy) {
    ServerProcess server(1500, 0, {"--max-clients", "2"});
    TestClient a(server.Port()), b(server.Port()), late(server.Port());
    a.Connect(kVersion);
    b.Connect(kVersion);
    ASSERT_TRUE(late.Do("connect " + std::string(kVersion) + " - 1500"));
    EXPECT_EQ(late.Expect("disconnected").value_or(""), "disconnected server_full");
    // Choosing the best region: the full one refused, the other never answered.
    TestClient probing(server.Port(),
                       "full=127.0.0.1:" + std::to_string(server.Port()) + ",dead=127.0.0.1:9");
    ASSERT_TRUE(probing.Do("connect " + std::string(kVersion) + " - 1500"));
    EXPECT_EQ(probing.Expect("disconnected").value_or(""), "disconnected server_full");

    a.Do("disconnect");
    ASSERT_TRUE(a.Expect("disconnected client_disconnect"));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(late.Connect(kVersion).rfind("connected", 0), 0u);
}

TEST(RealtimeHostile, NetworkedObjectsAreCappedPerMemberAndRoom) {
    ServerProcess server(
        1500, 0, {"--objects-per-actor", "3", "--object-bytes", "600", "--room-object-bytes", "1000"});
    TestClient a(server.Port()), b(server.Port());
    a.Connect(kVersion);
    ASSERT_TRUE(a.Do("create 2"));
    ASSERT_TRUE(a.Expect("joined "));
    const std::string big(500, 'x');
    // Too large for one object, then the member's share, then the room's bytes.
    ASSERT_TRUE(a.Do("instantiate prefab/Big s:" + std::string(700, 'x')));
    EXPECT_TRUE(a.Expect("refused "));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(a.Do("instantiate prefab/P s:" + big));
        EXPECT_TRUE(a.Expect("made ")) << i;
    }
    ASSERT_TRUE(a.Do("instantiate prefab/P s:" + big));
    EXPECT_TRUE(a.Expect("refused ")) << "the room's bytes are spent";
    ASSERT_TRUE(a.Do("destroyall"));
    ASSERT_TRUE(a.Expect("destroyedall"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(a.Do("instantiate prefab/MultiPlayer i:0 s:Kim i:3"));
        EXPECT_TRUE(a.Expect("made ")) << i;
    }
    ASSERT_TRUE(a.Do("instantiate prefab/MultiPlayer i:0 s:Kim i:3"));
    EXPECT_TRUE(a.Expect("refused ")) << "three objects per member";

    // The other seat still creates its player object.
    b.Connect(kVersion);
    b.JoinOrCreate();
    ASSERT_TRUE(b.Do("instantiate prefab/MultiPlayer i:1 s:Lee i:1"));
    EXPECT_TRUE(b.Expect("made "));
}

}  // namespace
