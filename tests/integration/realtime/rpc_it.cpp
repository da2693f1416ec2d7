// Remote calls between two client processes: targets, typed arguments and ordering.
#include <map>
#include <sstream>

#include "realtime_fixture.h"

namespace {

struct Pair {
    explicit Pair(uint16_t port) : a(port), b(port) {
        a.Connect("Mode-Multi-1-ThreeBall-FightMode-0");
        a.JoinOrCreate();
        b.Connect("Mode-Multi-1-ThreeBall-FightMode-0");
        b.JoinOrCreate();
        EXPECT_TRUE(a.Expect("entered 2"));
    }
    TestClient a, b;
};

// "rpc <sender> <view> <method> i:<n>" → (sender, n)
std::pair<int, int> SenderAndSeq(const std::string& line) {
    std::istringstream in(line);
    std::string word, method, arg;
    int sender, view;
    in >> word >> sender >> view >> method >> arg;
    return {sender, std::stoi(arg.substr(2))};
}

}  // namespace

TEST(RealtimeRpc, TypedArgumentsArriveAsSent) {
    ServerProcess server;
    Pair p(server.Port());
    ASSERT_TRUE(p.a.Do("rpc others 3 SendEmoticon i:-7 f:0.25 b:1 s:kr y:300"));
    EXPECT_EQ(p.b.Expect("rpc ").value_or(""), "rpc 1 3 SendEmoticon i:-7 f:0.25 b:1 s:kr y:300");
    // Oversized arguments are refused on the sender, not sent.
    EXPECT_FALSE(p.a.Do("rpc others 3 Big y:20000"));
}

TEST(RealtimeRpc, ToOthersInOrderWithoutEcho) {
    ServerProcess server;
    Pair p(server.Port());
    ASSERT_TRUE(p.a.Do("burst others 11 SendMoveData 1000"));
    // A marker through the server after the burst: when a sees it, any echo of the burst would be in.
    ASSERT_TRUE(p.a.Do("rpc all 11 Marker"));
    ASSERT_TRUE(p.a.Expect("rpc 1 11 Marker"));
    auto got = p.b.Process().WaitCount("rpc 1 11 SendMoveData", 1000, 20s);
    ASSERT_EQ(got.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(SenderAndSeq(got[i]).second, i) << "out of order at " << i;
    EXPECT_TRUE(p.a.Process().Matching("rpc 1 11 SendMoveData").empty())
        << "a call to the others came back to its sender";
}

TEST(RealtimeRpc, ToAllThroughServerInOneOrderForEveryone) {
    ServerProcess server;
    Pair p(server.Port());
    // Both send at once; every member, senders included, must see one and the same interleaving.
    p.a.Process().Send("burst all 12 OnSendRematch 1000");
    p.b.Process().Send("burst all 12 OnSendRematch 1000");
    auto onA = p.a.Process().WaitCount("rpc ", 2000, 30s);
    auto onB = p.b.Process().WaitCount("rpc ", 2000, 30s);
    ASSERT_EQ(onA.size(), 2000u);
    ASSERT_EQ(onB.size(), 2000u);
    EXPECT_EQ(onA, onB);
    std::map<int, int> next;
    for (const auto& line : onA) {
        auto [sender, seq] = SenderAndSeq(line);
        ASSERT_EQ(seq, next[sender]++) << "calls of actor " << sender << " out of order";
    }
    EXPECT_EQ(next[1], 1000);
    EXPECT_EQ(next[2], 1000);
}
