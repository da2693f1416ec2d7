// Two billiards-realtime nodes sharing one Redis directory: players connecting to either node meet,
// and a node that dies drops out of the directory within seconds.
#include <enet/enet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "backend/realtime/redis_directory.h"
#include "engine/net/net_client.h"
#include "engine/net/net_listener.h"
#include "engine/net/protocol.h"
#include "realtime_fixture.h"

namespace {

using engine::net::NetClient;

uint16_t FreeTcpPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// The installed redis-server, or "".
std::string RedisBinary() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/usr/sbin"})
        if (std::filesystem::exists(std::string(dir) + "/redis-server"))
            return std::string(dir) + "/redis-server";
    return "";
}

// A redis-server of the test's own on loopback, nothing written to disk.
class RedisProcess {
public:
    RedisProcess() : m_port(FreeTcpPort()) {
        m_proc = std::make_unique<ChildProcess>(std::vector<std::string>{
            RedisBinary(), "--port", std::to_string(m_port), "--bind", "127.0.0.1", "--save", "",
            "--appendonly", "no", "--dir", std::filesystem::temp_directory_path().string()});
        if (!m_proc->Expect("Ready to accept connections", kWait, false))
            throw std::runtime_error("redis-server did not start");
    }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(m_port); }
    uint16_t Port() const { return m_port; }
    void Kill() { m_proc->Kill(SIGKILL); }

private:
    uint16_t m_port;
    std::unique_ptr<ChildProcess> m_proc;
};

std::unique_ptr<ServerProcess> Node(const std::string& directory) {
    auto node = std::make_unique<ServerProcess>(
        1500, 0, std::vector<std::string>{"--directory", directory, "--max-per-address", "1000"});
    if (!node->Process().Expect("listed in", kWait, false)) throw std::runtime_error("node not listed");
    return node;
}

// One player: connects to its node, asks to join or create, and remembers what happened.
struct Player : engine::net::NetListener {
    NetClient client;
    bool disconnected = false;
    bool failed = false;
    explicit Player(uint16_t port) {
        client.Regions().Set("kr", {"127.0.0.1", port});
        client.AddListener(this);
        engine::net::ConnectSettings s;
        s.appVersion = "nodes-test";
        s.fixedRegion = "kr";
        s.disconnectTimeoutMs = 1500;
        client.Connect(s);
    }
    ~Player() override { client.RemoveListener(this); }
    void OnConnectedToMaster() override { client.JoinRandomOrCreateRoom({2, true, true}); }
    void OnDisconnected(engine::net::DisconnectCause) override { disconnected = true; }
    void OnCreateRoomFailed(engine::net::FailReason) override { failed = true; }
    void OnJoinRoomFailed(engine::net::FailReason) override { failed = true; }
    bool Met() const { return client.InRoom() && client.Room().players.size() == 2; }
};

using Players = std::vector<std::unique_ptr<Player>>;

// A client that asks a node to join or create and, told to go to another node, never goes: the
// GoToNode it was sent, or nullopt.
std::optional<engine::net::proto::GoToNode> AskAndVanish(uint16_t port, const std::string& version) {
    namespace proto = engine::net::proto;
    ENetHost* host = enet_host_create(nullptr, 1, proto::kChannelCount, 0, 0);
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = port;
    ENetPeer* peer = enet_host_connect(host, &to, proto::kChannelCount, 0);
    auto send = [&](const proto::ClientMessage& m) {
        const auto bytes = proto::Encode(m);
        enet_peer_send(peer, proto::kChannelReliable,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    };
    std::optional<proto::GoToNode> sent;
    const auto end = std::chrono::steady_clock::now() + kWait;
    ENetEvent ev;
    while (!sent && std::chrono::steady_clock::now() < end) {
        if (enet_host_service(host, &ev, 10) <= 0) continue;
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
            send(proto::Hello{proto::kProtocolVersion, version});
            send(proto::JoinRandomOrCreate{});
        } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            auto d = proto::DecodeServer(std::span<const uint8_t>(ev.packet->data, ev.packet->dataLength));
            if (d.ok)
                if (auto* go = std::get_if<proto::GoToNode>(&d.message)) sent = *go;
            enet_packet_destroy(ev.packet);
        }
    }
    enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(host);
    return sent;
}

// Serves every client until done() or the time is up.
bool ServeUntil(Players& players, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (auto& p : players) p->client.Service();
        if (done()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

std::string Census(const Players& players) {
    int met = 0, inRoom = 0, connected = 0, dropped = 0, failed = 0;
    for (const auto& p : players) {
        met += p->Met();
        inRoom += p->client.InRoom();
        connected += p->client.IsConnected();
        dropped += p->disconnected;
        failed += p->failed;
    }
    return "met " + std::to_string(met) + ", in a room " + std::to_string(inRoom) + ", connected " +
           std::to_string(connected) + ", disconnected " + std::to_string(dropped) + ", failed " +
           std::to_string(failed) + " of " + std::to_string(players.size());
}

// Every player of the list met exactly one other of it.
void ExpectPairs(const Players& players, size_t from) {
    std::map<std::string, int> rooms;
    for (size_t i = from; i < players.size(); ++i) {
        EXPECT_TRUE(players[i]->Met()) << "player " << i;
        ++rooms[players[i]->client.Room().name];
    }
    EXPECT_EQ(rooms.size(), (players.size() - from) / 2);
    for (const auto& [name, n] : rooms) EXPECT_EQ(n, 2) << name;
}

TEST(RealtimeNodes, PairsOnRandomNodesMeetAndADeadNodeDropsOut) {
    if (RedisBinary().empty()) GTEST_SKIP() << "redis-server is not installed (Debian package redis-server)";
    RedisProcess redis;
    auto a = Node(redis.Url());
    auto b = Node(redis.Url());

    // 100 pairs, each player on a node of its own choosing, all asking at once.
    std::mt19937 random(11);
    Players players;
    for (int i = 0; i < 200; ++i)
        players.push_back(std::make_unique<Player>(random() % 2 ? a->Port() : b->Port()));
    const bool allMet = ServeUntil(
        players,
        [&] {
            for (auto& p : players)
                if (!p->Met()) return false;
            return true;
        },
        30s);
    ASSERT_TRUE(allMet) << Census(players);
    ExpectPairs(players, 0);

    // One player waits alone on b; then b dies.
    players.push_back(std::make_unique<Player>(b->Port()));
    ASSERT_TRUE(ServeUntil(
        players, [&] { return players.back()->client.InRoom(); }, kWait));
    b->Process().Kill(SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    // Its players are told: every one whose connection was on b, the waiting one among them.
    ASSERT_TRUE(ServeUntil(
        players, [&] { return players.back()->disconnected; }, kWait));
    size_t dropped = 0;
    for (auto& p : players) dropped += p->disconnected;
    EXPECT_GT(dropped, 1u);
    for (auto& p : players) {
        if (!p->disconnected) {
            EXPECT_TRUE(p->Met()) << "a's matches go on";
        }
    }

    // New pairs on a meet there at once: the first may be sent to b's waiting room before b's
    // heartbeat expires, and comes back to a to ask again.
    auto newPairs = [&](int n, std::chrono::milliseconds limit) {
        const size_t from = players.size();
        for (int i = 0; i < 2 * n; ++i) players.push_back(std::make_unique<Player>(a->Port()));
        const bool met = ServeUntil(
            players,
            [&] {
                for (size_t i = from; i < players.size(); ++i)
                    if (!players[i]->Met()) return false;
                return true;
            },
            limit);
        EXPECT_TRUE(met) << Census(players);
        ExpectPairs(players, from);
        for (size_t i = from; i < players.size(); ++i) EXPECT_FALSE(players[i]->disconnected) << i;
    };
    newPairs(10, 15s);
    // Once the heartbeat has expired (3 s) b is out of the directory: pairs meet without a detour.
    ServeUntil(
        players, [&] { return std::chrono::steady_clock::now() - killed > 3500ms; }, 10s);
    const auto start = std::chrono::steady_clock::now();
    newPairs(10, 15s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms) << "no time-out on the way";
}

TEST(RealtimeNodes, ASeatHeldForAPlayerWhoNeverArrivesGoesBackToTheDirectory) {
    if (RedisBinary().empty()) GTEST_SKIP() << "redis-server is not installed (Debian package redis-server)";
    RedisProcess redis;
    auto a = Node(redis.Url());
    auto b = Node(redis.Url());
    Players players;
    players.push_back(std::make_unique<Player>(a->Port()));
    ASSERT_TRUE(ServeUntil(
        players, [&] { return players[0]->client.InRoom(); }, kWait));
    const std::string room = players[0]->client.Room().name;

    // Someone on b is sent to the waiting room on a and is never heard of again.
    auto go = AskAndVanish(b->Port(), "nodes-test");
    ASSERT_TRUE(go);
    EXPECT_EQ(go->room, room);
    EXPECT_EQ(go->address, "127.0.0.1:" + std::to_string(a->Port()));

    // Once the hold runs out the next player asking on b is sent there and meets the one waiting.
    ServeUntil(
        players, [] { return false; }, 5500ms);
    players.push_back(std::make_unique<Player>(b->Port()));
    ASSERT_TRUE(ServeUntil(
        players, [&] { return players[0]->Met() && players[1]->Met(); }, kWait))
        << Census(players);
    EXPECT_EQ(players[1]->client.Room().name, room);
}

TEST(RealtimeNodes, RandomJoinsAndCreatedRoomsWorkOnANodeOfSeveral) {
    if (RedisBinary().empty()) GTEST_SKIP() << "redis-server is not installed (Debian package redis-server)";
    RedisProcess redis;
    auto a = Node(redis.Url());
    // The older way to meet: a random join, and a room created when it finds none.
    TestClient first(a->Port()), second(a->Port());
    first.Connect("two-step");
    second.Connect("two-step");
    const std::string room = RoomOf(first.JoinOrCreate());
    EXPECT_FALSE(room.empty());
    EXPECT_EQ(RoomOf(second.JoinOrCreate()), room);
}

TEST(RealtimeNodes, WithRedisGoneANodeStillMatchesItsOwnPlayers) {
    if (RedisBinary().empty()) GTEST_SKIP() << "redis-server is not installed (Debian package redis-server)";
    RedisProcess redis;
    auto a = Node(redis.Url());
    redis.Kill();
    Players players;
    for (int i = 0; i < 4; ++i) players.push_back(std::make_unique<Player>(a->Port()));
    const bool met = ServeUntil(
        players,
        [&] {
            for (auto& p : players)
                if (!p->Met()) return false;
            return true;
        },
        10s);
    EXPECT_TRUE(met) << Census(players);
    ExpectPairs(players, 0);
}

TEST(RealtimeNodes, JoinOrCreateIsOneStepAcrossDirectoriesAndADeadNodeIsSkipped) {
    if (RedisBinary().empty()) GTEST_SKIP() << "redis-server is not installed (Debian package redis-server)";
    RedisProcess redis;
    using backend::realtime::RedisDirectory;
    auto directory = [&](const std::string& node, int expiryMs = 3000) {
        backend::realtime::RedisSettings s;
        s.port = redis.Port();
        s.expiryMs = expiryMs;
        auto d = std::make_unique<RedisDirectory>(s);
        EXPECT_TRUE(d->Start(node, "127.0.0.1:1"));
        return d;
    };

    // Eight nodes asking at once: every ask either takes a room offered before or offers one when
    // none waits, so offers and takes pair up exactly and no room is taken twice.
    std::mutex mutex;
    std::set<std::string> offered, taken;
    int takes = 0;
    // Every node lives until all have asked: a node that leaves takes its waiting rooms with it.
    std::vector<std::unique_ptr<RedisDirectory>> nodes;
    for (int n = 0; n < 8; ++n) nodes.push_back(directory("node" + std::to_string(n)));
    std::vector<std::thread> threads;
    for (int n = 0; n < 8; ++n)
        threads.emplace_back([&, n] {
            RedisDirectory* d = nodes[static_cast<size_t>(n)].get();
            for (int i = 0; i < 50; ++i) {
                const std::string room = "r" + std::to_string(n) + "-" + std::to_string(i);
                auto w = d->TakeOrOffer("v", room);
                std::lock_guard lock(mutex);
                if (w) {
                    ++takes;
                    taken.insert(w->room);
                } else {
                    offered.insert(room);
                }
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(offered.size(), 200u);
    EXPECT_EQ(takes, 200);
    EXPECT_EQ(taken, offered);

    // A node that stops beating: once its key expires, its waiting room is skipped.
    auto dead = directory("dead", 300);
    auto live = directory("live"), other = directory("other");
    EXPECT_FALSE(dead->TakeOrOffer("w", "dead-room"));
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(live->TakeOrOffer("w", "live-room")) << "the dead node's room was offered";
    auto w = other->TakeOrOffer("w", "other-room");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->room, "live-room");
    EXPECT_EQ(w->node, "live");
}

TEST(RealtimeNodes, AHeldSeatIsOfferedAgainOnlyWhenItsPlayerNeverArrives) {
    if (RedisBinary().empty()) GTEST_SKIP() << "redis-server is not installed (Debian package redis-server)";
    RedisProcess redis;
    using backend::realtime::RedisDirectory;
    auto directory = [&](const std::string& node) {
        backend::realtime::RedisSettings s;
        s.port = redis.Port();
        s.seatHoldMs = 300;
        auto d = std::make_unique<RedisDirectory>(s);
        EXPECT_TRUE(d->Start(node, "127.0.0.1:1"));
        return d;
    };
    auto holder = directory("holder"), asker = directory("asker"), later = directory("later");
    auto publish = [&](const std::string& room, int players) {
        holder->Publish({room, "v", players, 2, true, true});
    };

    // Two rooms wait on one node; a player elsewhere is sent to each.
    publish("stood-up", 1);
    publish("met", 1);
    ASSERT_EQ(asker->TakeOrOffer("v", "x").value_or(RedisDirectory::Waiting{}).room, "stood-up");
    ASSERT_EQ(asker->TakeOrOffer("v", "y").value_or(RedisDirectory::Waiting{}).room, "met");
    // Only the second player arrives.
    publish("met", 2);

    // While held, neither is offered to anyone else.
    EXPECT_FALSE(later->TakeOrOffer("v", "early"));
    std::this_thread::sleep_for(400ms);
    // After the hold the room whose player never came is offered first, ahead of the newer one; the
    // full room never again.
    auto w = later->TakeOrOffer("v", "z");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->room, "stood-up");
    EXPECT_EQ(w->node, "holder");
    auto next = asker->TakeOrOffer("v", "z2");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->room, "early");
    // Both of these players arrive: with every room full, nothing comes back.
    publish("stood-up", 2);
    later->Publish({"early", "v", 2, 2, true, true});
    std::this_thread::sleep_for(400ms);
    auto last = asker->TakeOrOffer("v", "last");
    EXPECT_FALSE(last) << last->room << " came back full";
}

}  // namespace
