// Matchmaking through a running billiards-realtime: who meets whom, and who is kept out.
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
