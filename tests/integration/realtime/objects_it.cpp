// Networked objects between client processes: creation values, late joiners, ownership, the stream.
#include <sstream>

#include "realtime_fixture.h"

namespace {

const char* kVersion = "Mode-Multi-1-FourBall-FightMode-1";
const char* kPlayerValues = "i:0 s:Kim i:3 i:2 i:7 s:kr i:1234";

int StreamSeq(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    int view, sender, seq;
    in >> word >> view >> sender >> seq;
    return seq;
}

}  // namespace

TEST(RealtimeObjects, CreatedObjectReachesMembersAndLateJoiner) {
    ServerProcess server;
    TestClient a(server.Port()), b(server.Port()), late(server.Port());
    a.Connect(kVersion);
    ASSERT_TRUE(a.Do("create 3"));
    ASSERT_TRUE(a.Expect("joined "));
    b.Connect(kVersion);
    b.JoinOrCreate();

    ASSERT_TRUE(a.Do(std::string("instantiate prefab/MultiPlayer ") + kPlayerValues));
    EXPECT_EQ(a.Expect("made ").value_or(""), "made 1001");
    std::string expected = std::string("instantiate 1001 1 prefab/MultiPlayer ") + kPlayerValues;
    EXPECT_EQ(b.Expect("instantiate ").value_or(""), expected);
    ASSERT_TRUE(b.Do("instantiate prefab/MultiPlayer i:1 s:Lee i:1 i:0 i:3 s:jp i:99"));
    EXPECT_EQ(b.Expect("made ").value_or(""), "made 2001");
    ASSERT_TRUE(a.Expect("instantiate 2001 2"));

    // The creator owns its object; both agree.
    a.Do("mine 1001");
    b.Do("mine 1001");
    EXPECT_EQ(a.Expect("mine ").value_or(""), "mine 1001 1 owner=1");
    EXPECT_EQ(b.Expect("mine ").value_or(""), "mine 1001 0 owner=1");

    // Someone joining later gets both objects, in creation order, with their values.
    late.Connect(kVersion);
    late.JoinOrCreate();
    EXPECT_EQ(late.Expect("instantiate ").value_or(""), expected);
    EXPECT_TRUE(late.Expect("instantiate 2001 2 prefab/MultiPlayer i:1 s:Lee"));

    // Only the master destroys all; everyone forgets them.
    EXPECT_FALSE(b.Do("destroyall"));
    ASSERT_TRUE(a.Do("destroyall"));
    for (TestClient* c : {&a, &b, &late}) {
        EXPECT_TRUE(c->Expect("destroyedall"));
        EXPECT_EQ(Field(c->State(), "objects"), "0");
    }
}

TEST(RealtimeObjects, OwnershipTransferAndStream) {
    ServerProcess server;
    TestClient a(server.Port()), b(server.Port());
    a.Connect(kVersion);
    a.JoinOrCreate();
    b.Connect(kVersion);
    b.JoinOrCreate();
    ASSERT_TRUE(a.Expect("entered 2"));

    // Scene object 5 (the cue, say): nobody owns it, so the master controls it.
    a.Do("mine 5");
    b.Do("mine 5");
    EXPECT_EQ(a.Expect("mine ").value_or(""), "mine 5 1 owner=0");
    EXPECT_EQ(b.Expect("mine ").value_or(""), "mine 5 0 owner=0");

    // The master streams while it controls the object; the other side receives it.
    a.Do("view 5 send");
    b.Do("view 5");
    auto fromA = b.Process().WaitCount("stream 5 1 ", 3, kWait);
    ASSERT_GE(fromA.size(), 3u);
    EXPECT_LT(StreamSeq(fromA[0]), StreamSeq(fromA[2]));

    // Any member may take it: the non-master does, and both agree after the change arrives.
    ASSERT_TRUE(b.Do("transfer 5 2"));
    EXPECT_EQ(b.Expect("owner 5").value_or(""), "owner 5 2 0 mine=1");
    EXPECT_EQ(a.Expect("owner 5").value_or(""), "owner 5 2 0 mine=0");
    b.Do("view 5 send");
    auto fromB = a.Process().WaitCount("stream 5 2 ", 3, kWait);
    EXPECT_GE(fromB.size(), 3u);

    // a keeps asking to send, but it no longer controls the object: nothing of a's passes any more.
    b.Process().ReadFor(300ms);
    size_t before = b.Process().Matching("stream 5 1 ").size();
    b.Process().ReadFor(600ms);
    EXPECT_EQ(b.Process().Matching("stream 5 1 ").size(), before);

    // Back to nobody (actor 0): the master controls it again.
    ASSERT_TRUE(a.Do("transfer 5 0"));
    EXPECT_EQ(a.Expect("owner 5").value_or(""), "owner 5 0 2 mine=1");
    EXPECT_EQ(b.Expect("owner 5").value_or(""), "owner 5 0 2 mine=0");
    // Not to someone outside the room.
    EXPECT_FALSE(a.Do("transfer 5 7"));
}
