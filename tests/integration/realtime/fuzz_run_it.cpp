// A bounded run of malformed traffic against a running server, which must then still serve a pair.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include "engine/net/protocol.h"
#include "realtime_fixture.h"

namespace proto = engine::net::proto;

namespace {

// Well-formed messages of every kind, to be damaged.
std::vector<std::vector<uint8_t>> Seeds() {
    using namespace proto;
    std::vector<ClientMessage> msgs = {
        Hello{kProtocolVersion, "Fuzz-1"},  // apart from the pair that comes after
        Ping{42},
        JoinRandom{},
        CreateRoom{2, true, true},
        JoinRoom{"local-1-00000000"},
        LeaveRoom{},
        SetRoomFlags{false, true},
        Rpc{RpcTarget::AllViaServer,
            7,
            "SendEmoticon",
            {int32_t(1), 2.5f, true, std::string("kr"), std::vector<uint8_t>(40, 9)}},
        Instantiate{1001, "prefab/MultiPlayer", {int32_t(0), std::string("Kim")}},
        TransferOwnership{5, 2},
        DestroyAll{},
        Stream{5, {1, 2, 3, 4}},
        JoinRandomOrCreate{CreateRoom{2, true, true}},
    };
    std::vector<std::vector<uint8_t>> out;
    for (const auto& m : msgs) out.push_back(Encode(m));
    return out;
}

std::vector<uint8_t> Mutate(std::vector<uint8_t> b, std::mt19937& rng) {
    switch (rng() % 5) {
        case 0:  // flip bytes
            for (int i = 0, n = 1 + rng() % 4; i < n && !b.empty(); ++i)
                b[rng() % b.size()] ^= uint8_t(1 + rng() % 255);
            break;
        case 1:  // cut short
            b.resize(b.empty() ? 0 : rng() % b.size());
            break;
        case 2:  // trailing garbage
            for (int i = 0, n = 1 + rng() % 8; i < n; ++i) b.push_back(uint8_t(rng()));
            break;
        case 3:  // huge length fields
            if (b.size() > 3) b[1 + rng() % (b.size() - 1)] = 0xff;
            break;
        default:  // pure noise
            b.resize(rng() % 64);
            for (auto& x : b) x = uint8_t(rng());
    }
    return b;
}

}  // namespace

TEST(RealtimeFuzzRun, MalformedTrafficThenServerStillServesAPair) {
    ServerProcess server(1000);
    std::mt19937 rng(20261223);
    auto seeds = Seeds();

    // Raw datagrams that are not ENet at all.
    int udp = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> junk(rng() % 1400);
        for (auto& x : junk) x = uint8_t(rng());
        if (i % 2 == 0 && !junk.empty()) junk[0] = 0x80;  // looks like an ENet header
        sendto(udp, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(udp);

    // ENet peers that say hello, then send damaged messages; each gets dropped and reconnects.
    ASSERT_EQ(enet_initialize(), 0);
    ENetHost* host = enet_host_create(nullptr, 16, proto::kChannelCount, 0, 0);
    ASSERT_NE(host, nullptr);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = server.Port();
    int sent = 0, connects = 0, kicked = 0;
    std::vector<ENetPeer*> peers;
    auto until = std::chrono::steady_clock::now() + 20s;
    while (sent < 5000 && std::chrono::steady_clock::now() < until) {
        while (peers.size() < 8) {
            peers.push_back(enet_host_connect(host, &address, proto::kChannelCount, 0));
            ++connects;
        }
        ENetEvent ev;
        while (enet_host_service(host, &ev, 1) > 0) {
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                ++kicked;
                ev.peer->data = nullptr;
                peers.erase(std::remove(peers.begin(), peers.end(), ev.peer), peers.end());
            }
        }
        for (ENetPeer* p : peers) {
            if (p->state != ENET_PEER_STATE_CONNECTED) continue;
            if (p->data == nullptr) {  // say hello first, so the damage reaches the room operations
                p->data = p;
                enet_peer_send(
                    p, 0, enet_packet_create(seeds[0].data(), seeds[0].size(), ENET_PACKET_FLAG_RELIABLE));
                ++sent;
                continue;
            }
            const auto& seed = seeds[1 + rng() % (seeds.size() - 1)];
            auto bytes = rng() % 4 == 0 ? seed : Mutate(seed, rng);
            uint8_t channel = uint8_t(rng() % 2);
            enet_peer_send(
                p, channel,
                enet_packet_create(bytes.data(), bytes.size(), channel == 0 ? ENET_PACKET_FLAG_RELIABLE : 0));
            ++sent;
        }
    }
    for (ENetPeer* p : peers) enet_peer_disconnect_now(p, 0);
    enet_host_destroy(host);
    std::printf("fuzz run: %d messages over %d connections, %d dropped by the server\n", sent, connects,
                kicked);
    EXPECT_GT(kicked, 0) << "the server accepted everything";
    auto logged = server.Process().Matching("");
    long refusals = std::count_if(logged.begin(), logged.end(), [](const std::string& l) {
        return l.find("malformed message") != std::string::npos;
    });
    std::printf("server log: %ld malformed messages refused\n", refusals);
    EXPECT_GT(refusals, 0) << "the server logged no refusals";
    ASSERT_FALSE(server.Process().Exited()) << "the server died";

    // A fresh pair still meets and talks. The run's own peers, kicked or cut off, count against the
    // address's cap until the server lets go of them: a second on a quiet machine, longer on a loaded
    // one. The pair retries as a player behind that address would, instead of failing at once.
    auto connectOnceFree = [](TestClient& c) {
        const auto until = std::chrono::steady_clock::now() + 40s;
        while (std::chrono::steady_clock::now() < until)
            if (c.Do("connect Mode-Multi-1-ThreeBall-FightMode-0 - 1500") && c.Expect("connected"))
                return true;
        return false;
    };
    TestClient a(server.Port()), b(server.Port());
    ASSERT_TRUE(connectOnceFree(a)) << "no connection for the fresh pair";
    a.JoinOrCreate();
    ASSERT_TRUE(connectOnceFree(b)) << "no connection for the fresh pair";
    b.JoinOrCreate();
    ASSERT_TRUE(a.Expect("entered", 10s));
    ASSERT_TRUE(a.Do("rpc all 1 MakePlayer"));
    EXPECT_TRUE(b.Expect("rpc 1 1 MakePlayer"));
    EXPECT_TRUE(a.Expect("rpc 1 1 MakePlayer"));
    EXPECT_FALSE(server.Process().Exited());
}

// One member that sends garbage is dropped; the others in its room carry on.
TEST(RealtimeFuzzRun, MalformedPeerIsDroppedAlone) {
    ServerProcess server(1000, 1);
    TestClient a(server.Port()), b(server.Port());
    const std::string v = "Mode-Multi-1-ThreeBall-FightMode-0";
    a.Connect(v);
    ASSERT_TRUE(a.Do("create 3"));
    ASSERT_TRUE(a.Expect("joined "));
    b.Connect(v);
    b.JoinOrCreate();
    ASSERT_TRUE(a.Expect("entered 2"));

    ASSERT_EQ(enet_initialize(), 0);
    ENetHost* host = enet_host_create(nullptr, 1, proto::kChannelCount, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = server.Port();
    ENetPeer* peer = enet_host_connect(host, &address, proto::kChannelCount, 0);
    auto send = [&](const std::vector<uint8_t>& bytes) {
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host);
    };
    ENetEvent ev;
    ASSERT_GT(enet_host_service(host, &ev, 3000), 0);
    ASSERT_EQ(ev.type, ENET_EVENT_TYPE_CONNECT);
    send(proto::Encode(proto::ClientMessage{proto::Hello{proto::kProtocolVersion, v}}));
    send(proto::Encode(proto::ClientMessage{proto::JoinRandom{}}));
    ASSERT_TRUE(a.Expect("entered 3"));
    send({0x20, 0, 7, 0, 0, 0, 0xff, 0xff, 'A'});  // a call whose method name runs past the end

    uint32_t reason = 0;
    auto until = std::chrono::steady_clock::now() + 5s;
    while (reason == 0 && std::chrono::steady_clock::now() < until) {
        if (enet_host_service(host, &ev, 10) > 0) {
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) reason = ev.data;
        }
    }
    enet_host_destroy(host);
    EXPECT_EQ(reason, static_cast<uint32_t>(proto::KickReason::Malformed));
    EXPECT_EQ(a.Expect("playerleft 3").value_or(""), "playerleft 3 master=1 players=1,2");
    EXPECT_TRUE(b.Expect("playerleft 3"));
    EXPECT_TRUE(server.Process().Expect("malformed message", kWait, false));

    ASSERT_TRUE(b.Do("rpc all 1 MakePlayer"));
    EXPECT_TRUE(a.Expect("rpc 2 1 MakePlayer"));
    // And the minute's status line, here every second.
    auto status = server.Process().Expect("status: 1 rooms, 2 clients", kWait, false);
    EXPECT_TRUE(status) << "no status line";
}
