// Matchmaking through a running billiards-realtime: who meets whom, and who is kept out.
#include <enet/enet.h>

#include <variant>

#include "engine/net/protocol.h"
#include "realtime_fixture.h"

TEST(RealtimeRooms, SameVersionMeetsOtherVersionNever) {
    ServerProcess server;
    TestClient a(server.Port()), b(server.Port()), c(server.Port());

    EXPECT_EQ(Field(a.Connect("Mode-Multi-1-ThreeBall-FightMode-0"), "count"), "1");
    std::string roomA = RoomOf(a.JoinOrCreate());
    EXPECT_EQ(a.Process().Matching("created").size(), 1u);  // nobody was waiting, so a made the room

    // A client of another version string is not counted with a and never finds a's room.
    EXPECT_EQ(Field(c.Connect("Mode-Multi-1-ThreeBall-FightMode-1"), "count"), "1");
    std::string roomC = RoomOf(c.JoinOrCreate());
    EXPECT_NE(roomA, roomC);
    EXPECT_TRUE(c.Do("leave"));
    EXPECT_TRUE(c.Expect("left"));
    EXPECT_TRUE(c.Do("join " + roomA));
    EXPECT_EQ(c.Expect("joinfailed").value_or(""), "joinfailed 2");  // not found for this version

    EXPECT_EQ(Field(b.Connect("Mode-Multi-1-ThreeBall-FightMode-0"), "count"), "2");
    std::string joined = b.JoinOrCreate();
    EXPECT_EQ(RoomOf(joined), roomA);
    EXPECT_EQ(Field(joined, "actor"), "2");
    ASSERT_TRUE(a.Expect("entered 2"));

    // The same player list, in actor order, and the same master on both.
    std::string sa = a.State(), sb = b.State();
    EXPECT_EQ(Field(sa, "players"), "1,2");
    EXPECT_EQ(Field(sb, "players"), "1,2");
    EXPECT_EQ(Field(sa, "master"), "1");
    EXPECT_EQ(Field(sb, "master"), "1");
}

TEST(RealtimeRooms, FullOrClosedRoomKeepsThirdPlayerOut) {
    ServerProcess server;
    TestClient a(server.Port()), b(server.Port()), third(server.Port());
    const std::string v = "Mode-Multi-1-FourBall-NormalMode-3";
    a.Connect(v);
    std::string room = RoomOf(a.JoinOrCreate());
    b.Connect(v);
    ASSERT_EQ(RoomOf(b.JoinOrCreate()), room);

    third.Connect(v);
    EXPECT_TRUE(third.Do("joinrandom"));
    EXPECT_TRUE(third.Expect("joinrandomfailed"));
    EXPECT_TRUE(third.Do("join " + room));
    EXPECT_EQ(third.Expect("joinfailed").value_or(""), "joinfailed 3");  // full

    // b leaves: one seat is free, but the master closes the room first.
    ASSERT_TRUE(a.Do("open 0"));
    ASSERT_TRUE(a.Expect("flags open=0"));
    ASSERT_TRUE(b.Do("leave"));
    ASSERT_TRUE(a.Expect("playerleft 2"));
    EXPECT_TRUE(third.Do("joinrandom"));
    EXPECT_TRUE(third.Expect("joinrandomfailed"));
    EXPECT_TRUE(third.Do("join " + room));
    EXPECT_EQ(third.Expect("joinfailed").value_or(""), "joinfailed 4");  // closed
    EXPECT_EQ(Field(a.State(), "players"), "1");

    // Only the master may open or close it.
    ASSERT_TRUE(a.Do("open 1"));
    ASSERT_TRUE(a.Expect("flags open=1"));
    std::string joined = third.JoinOrCreate();
    EXPECT_EQ(RoomOf(joined), room);
    EXPECT_FALSE(third.Do("open 0"));
}

TEST(RealtimeRooms, MasterPassesToNextPlayer) {
    ServerProcess server;
    TestClient a(server.Port()), b(server.Port()), c(server.Port());
    const std::string v = "Mode-Multi-1-ThreeBall-NormalMode-2";
    a.Connect(v);
    ASSERT_TRUE(a.Do("create 3"));
    std::string room = RoomOf(a.Expect("joined ").value_or(""));
    b.Connect(v);
    c.Connect(v);
    ASSERT_EQ(RoomOf(b.JoinOrCreate()), room);
    ASSERT_EQ(RoomOf(c.JoinOrCreate()), room);

    ASSERT_TRUE(a.Do("leave"));
    EXPECT_TRUE(a.Expect("left"));
    EXPECT_EQ(b.Expect("playerleft 1").value_or(""), "playerleft 1 master=2 players=2,3");
    EXPECT_EQ(c.Expect("playerleft 1").value_or(""), "playerleft 1 master=2 players=2,3");

    // A new player gets a new actor number, after the others.
    a.Do("joinrandom");
    EXPECT_EQ(Field(a.Expect("joined ").value_or(""), "players"), "2,3,4");
}

TEST(RealtimeRooms, BestRegionSkipsUnreachableOne) {
    ServerProcess server;
    // Port 9 on loopback has no realtime server: that region never answers.
    TestClient a(server.Port(), "dead=127.0.0.1:9,live=127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(Field(a.Connect("Mode-Multi-1-ThreeBall-FightMode-0"), "region"), "live");
    // A fixed region that is not configured falls back to the best configured one.
    TestClient b(server.Port(), "live=127.0.0.1:" + std::to_string(server.Port()));
    ASSERT_TRUE(b.Do("connect Mode-Multi-1-ThreeBall-FightMode-0 kr 1500"));
    EXPECT_EQ(Field(b.Expect("connected").value_or(""), "region"), "live");
}

// Two players asking for the same kind of room at the same moment meet, every time: looking for an
// open room and creating one is one step on the server.
TEST(RealtimeRooms, PlayersAskingTogetherMeet) {
    ServerProcess server;
    TestClient a(server.Port()), b(server.Port());
    const std::string v = "Mode-Multi-1-ThreeBall-FightMode-2";
    a.Connect(v);
    b.Connect(v);
    auto joined = [](TestClient& c) { return c.Expect("joined ").value_or(""); };
    int apart = 0;
    size_t created = 0;
    for (int round = 0; round < 50; ++round) {
        // Both commands leave before either client hears anything back.
        a.Process().Send("joinorcreate 2");
        b.Process().Send("joinorcreate 2");
        std::string ja = joined(a), jb = joined(b);
        ASSERT_FALSE(ja.empty() || jb.empty()) << "round " << round;
        if (RoomOf(ja) != RoomOf(jb)) ++apart;
        // Exactly one of them made the room; the other found it.
        const size_t now = a.Process().Matching("created").size() + b.Process().Matching("created").size();
        EXPECT_EQ(now - created, 1u) << "round " << round;
        created = now;
        ASSERT_TRUE(a.Do("leave"));
        ASSERT_TRUE(a.Expect("left"));
        ASSERT_TRUE(b.Do("leave"));
        ASSERT_TRUE(b.Expect("left"));
    }
    EXPECT_EQ(apart, 0) << "pairs left waiting alone";
}

// A client of the first protocol is still served with the messages it knows; the one-step join is
// not one of them.
TEST(RealtimeRooms, FirstProtocolClientsAreStillServed) {
    namespace proto = engine::net::proto;
    ServerProcess server;
    ASSERT_EQ(enet_initialize(), 0);
    ENetHost* host = enet_host_create(nullptr, 1, proto::kChannelCount, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = server.Port();
    ENetPeer* peer = enet_host_connect(host, &address, proto::kChannelCount, 0);
    auto send = [&](const proto::ClientMessage& m) {
        auto bytes = proto::Encode(m);
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host);
    };
    // The next server message, or the disconnect reason (as -1 - reason).
    auto next = [&]() -> std::variant<proto::ServerMessage, int> {
        ENetEvent ev;
        auto until = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < until) {
            if (enet_host_service(host, &ev, 10) <= 0) continue;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) return -1 - static_cast<int>(ev.data);
            if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
            auto d = proto::DecodeServer(std::span<const uint8_t>(ev.packet->data, ev.packet->dataLength));
            enet_packet_destroy(ev.packet);
            if (d.ok) return d.message;
        }
        return 0;
    };
    ENetEvent ev;
    ASSERT_GT(enet_host_service(host, &ev, 3000), 0);
    ASSERT_EQ(ev.type, ENET_EVENT_TYPE_CONNECT);
    send(proto::Hello{1, "Mode-Multi-1-ThreeBall-FightMode-0"});
    auto welcome = next();
    ASSERT_TRUE(std::holds_alternative<proto::ServerMessage>(welcome));
    EXPECT_EQ(std::get<proto::Welcome>(std::get<proto::ServerMessage>(welcome)).protocol, 1);
    send(proto::JoinRandom{});
    auto failed = next();
    ASSERT_TRUE(std::holds_alternative<proto::ServerMessage>(failed));
    EXPECT_TRUE(std::holds_alternative<proto::JoinRandomFailed>(std::get<proto::ServerMessage>(failed)));
    send(proto::CreateRoom{2, true, true});
    auto joined = next();
    ASSERT_TRUE(std::holds_alternative<proto::ServerMessage>(joined));
    EXPECT_TRUE(std::get<proto::JoinedRoom>(std::get<proto::ServerMessage>(joined)).created);
    send(proto::LeaveRoom{});
    next();  // left
    send(proto::JoinRandomOrCreate{});
    EXPECT_EQ(std::get<int>(next()), -1 - static_cast<int>(proto::KickReason::Malformed));
    enet_host_destroy(host);
    enet_deinitialize();
}
