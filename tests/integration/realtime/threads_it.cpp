// billiards-realtime on several service threads: each client's peer lives on the thread whose socket
// the kernel picked, so the two members of a room are mostly on different threads.
#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/net_client.h"
#include "realtime_fixture.h"

namespace {

using namespace engine::net;

// A second service on a port already served is refused, whether it would share the port or not:
// sharing it would split the first one's clients between the two.
TEST(RealtimeThreads, APortInUseIsNotShared) {
    ServerProcess first(1500, 0, {"--threads", "4"});
    for (const char* threads : {"1", "4"}) {
        ChildProcess second({REALTIME_SERVER_PATH, "--port", std::to_string(first.Port()), "--bind",
                             "127.0.0.1", "--threads", threads});
        EXPECT_TRUE(second.Expect("cannot listen on UDP port", kWait, false)) << threads << " threads";
        for (int i = 0; i < 100 && !second.Exited(); ++i) std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(second.Exited()) << threads << " threads";
    }
    // The first still serves.
    TestClient c(first.Port());
    EXPECT_EQ(c.Connect("Mode-Multi-1-ThreeBall-FightMode-0").rfind("connected", 0), 0u);
}

// Numbered calls both ways in many rooms at once: every member hears all of the other's calls, in the
// order they were made, and nothing of another room.
class Member : public NetListener {
public:
    NetClient client;
    std::vector<int32_t> heard;
    void OnRpc(const RpcCall& c) override {
        if (c.method == "Count" && !c.args.empty())
            if (auto* n = std::get_if<int32_t>(&c.args[0])) heard.push_back(*n);
    }
};

TEST(RealtimeThreads, ManyRoomsAtOnceKeepEveryCallInOrder) {
    ServerProcess server(1500, 0, {"--threads", "4"});
    constexpr int kRooms = 12, kCalls = 150;
    std::vector<std::unique_ptr<Member>> members;
    for (int i = 0; i < 2 * kRooms; ++i) {
        auto m = std::make_unique<Member>();
        m->client.AddListener(m.get());
        m->client.Regions().Set(RegionTable::kLocalRegion, ServerAddress{"127.0.0.1", server.Port()});
        ConnectSettings s;
        s.appVersion = "Mode-Multi-1-FourBall-FightMode-0";
        ASSERT_TRUE(m->client.Connect(s));
        members.push_back(std::move(m));
    }
    auto serviceUntil = [&](auto done) {
        for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
            for (auto& m : members) m->client.Service();
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    };
    auto all = [&](auto pred) { return std::all_of(members.begin(), members.end(), pred); };
    ASSERT_TRUE(serviceUntil([&] { return all([](auto& m) { return m->client.IsConnected(); }); }));
    for (int r = 0; r < kRooms; ++r) members[2 * r]->client.CreateRoom(RoomOptions{});
    ASSERT_TRUE(serviceUntil([&] {
        for (int r = 0; r < kRooms; ++r)
            if (!members[2 * r]->client.InRoom()) return false;
        return true;
    }));
    for (int r = 0; r < kRooms; ++r) members[2 * r + 1]->client.JoinRoom(members[2 * r]->client.Room().name);
    ASSERT_TRUE(
        serviceUntil([&] { return all([](auto& m) { return m->client.Room().players.size() == 2; }); }));

    for (int n = 0; n < kCalls; ++n) {
        // Each member numbers its calls in its own range, so a call that strayed into another room shows.
        for (size_t i = 0; i < members.size(); ++i)
            members[i]->client.Rpc(1, "Count", RpcTarget::Others, {int32_t(i * 1000 + n)});
        for (auto& m : members) m->client.Service();
    }
    ASSERT_TRUE(serviceUntil([&] { return all([](auto& m) { return m->heard.size() >= kCalls; }); }));
    for (size_t i = 0; i < members.size(); ++i) {
        const size_t partner = i ^ 1;
        std::vector<int32_t> expected;
        for (int n = 0; n < kCalls; ++n) expected.push_back(int32_t(partner * 1000 + n));
        EXPECT_EQ(members[i]->heard, expected) << "member " << i;
    }
}

}  // namespace
