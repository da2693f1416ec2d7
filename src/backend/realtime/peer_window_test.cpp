/*
 * Runs PeerWindow and FlushPeer against real ENet hosts over loopback UDP. Each test makes a
 * server host, puts a window on it, connects clients and drives both ends from one thread with
 * Pump until a condition holds. The server comes before the clients, since making it initializes
 * ENet, and must outlive the window, whose destructor still writes to the host.
 */
#include "backend/realtime/peer_window.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/net/enet_init.h"

namespace backend::realtime {
namespace {

using Clock = std::chrono::steady_clock;

struct HostDeleter {
    void operator()(ENetHost* h) const { enet_host_destroy(h); }
};
using Host = std::unique_ptr<ENetHost, HostDeleter>;

Host ServerHost(size_t slots) {
    engine::net::EnsureEnetInitialized();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    // Port 0 lets the system pick a free one; the address read back below is what clients connect
    // to.
    address.port = 0;
    Host host(enet_host_create(&address, slots, 1, 0, 0));
    if (host) enet_socket_get_address(host->socket, &host->address);
    return host;
}

struct Client {
    Host host{enet_host_create(nullptr, 1, 1, 0, 0)};
    ENetPeer* peer = nullptr;
    bool connected = false;
    int received = 0;
};

// Services the server (growing its window after every service, as the service threads do) and the
// clients until done() or a few seconds passed.
template <typename Done>
bool Pump(ENetHost* server, PeerWindow& window, std::vector<Client>& clients, Done done) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    ENetEvent ev;
    while (Clock::now() < until) {
        while (enet_host_service(server, &ev, 0) > 0) {
            // The event may have filled a slot, and the next service walks only the slots inside
            // the window.
            window.Grow();
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
        window.Grow();
        for (Client& c : clients) {
            while (enet_host_service(c.host.get(), &ev, 0) > 0) {
                if (ev.type == ENET_EVENT_TYPE_CONNECT) c.connected = true;
                if (ev.type == ENET_EVENT_TYPE_DISCONNECT) c.connected = false;
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    ++c.received;
                    enet_packet_destroy(ev.packet);
                }
            }
        }
        if (done()) return true;
    }
    return false;
}

TEST(PeerWindow, ABurstOfConnectionsPastTheMarginIsAllTakenInAndLeavingShrinksItBack) {
    constexpr size_t kSlots = 1000;
    Host server = ServerHost(kSlots);
    ASSERT_TRUE(server);
    PeerWindow window(server.get());
    // No slot is used yet, so the size is min(1000, 0 + 16) = 16.
    EXPECT_EQ(window.Size(), PeerWindow::kMargin);

    // More than the margin at once: every one of them must get a slot.
    std::vector<Client> clients(PeerWindow::kMargin + 150);
    for (Client& c : clients) {
        ASSERT_TRUE(c.host);
        c.peer = enet_host_connect(c.host.get(), &server->address, 1, 0);
        // Sends the request now, so that all 166 are on their way before the server is first
        // serviced.
        enet_host_flush(c.host.get());
    }
    auto allConnected = [&] {
        for (const Client& c : clients)
            if (!c.connected) return false;
        // A client sees its connection before the server has the acknowledgement, so both ends are
        // checked.
        return server->connectedPeers == clients.size();
    };
    ASSERT_TRUE(Pump(server.get(), window, clients, allConnected));
    // ENet fills the lowest free slots, so 166 clients take slots 0 to 165 and the window spans
    // 166 + 16 = 182.
    EXPECT_EQ(window.Used(), clients.size());
    EXPECT_EQ(window.Size(), clients.size() + PeerWindow::kMargin);

    // The top half leaves: the window closes down to the lower half and the margin.
    const size_t stay = clients.size() / 2;
    // Slots 83 to 165 are freed at once, without waiting for an acknowledgement, so Shrink can
    // already pass over them.
    for (size_t i = 0; i < clients.size(); ++i)
        if (i >= stay) enet_peer_disconnect_now(&server->peers[i], 0);
    window.Shrink();
    EXPECT_EQ(window.Used(), stay);
    EXPECT_EQ(window.Size(), stay + PeerWindow::kMargin);

    // Never past the host's slots, and all of them for the goodbyes.
    window.OpenFully();
    EXPECT_EQ(window.Size(), kSlots);
}

TEST(PeerWindow, FlushPeerSendsThatPeersQueueAloneAndLeavesTheHostAsItWas) {
    // With 8 slots the margin of 16 exceeds the host, so the window stays at 8 throughout.
    Host server = ServerHost(8);
    ASSERT_TRUE(server);
    PeerWindow window(server.get());
    std::vector<Client> clients(2);
    for (Client& c : clients) c.peer = enet_host_connect(c.host.get(), &server->address, 1, 0);
    ASSERT_TRUE(Pump(server.get(), window, clients, [&] {
        return clients[0].connected && clients[1].connected && server->connectedPeers == 2;
    }));
    // Slot order need not match the order of the clients, so the test later counts packets over
    // both clients instead of expecting one at a given client.
    std::vector<ENetPeer*> serverPeers;
    for (size_t i = 0; i < server->peerCount; ++i)
        if (server->peers[i].state == ENET_PEER_STATE_CONNECTED) serverPeers.push_back(&server->peers[i]);
    ASSERT_EQ(serverPeers.size(), 2u);

    // FlushPeer swaps these two fields for the length of the flush; a host left with the swapped
    // values would lose sight of its other peers.
    ENetPeer* const peers = server->peers;
    const size_t count = server->peerCount;
    const uint8_t byte = 42;
    // Sending only queues the packet; it leaves with a flush or service.
    for (ENetPeer* p : serverPeers)
        enet_peer_send(p, 0, enet_packet_create(&byte, 1, ENET_PACKET_FLAG_RELIABLE));
    FlushPeer(server.get(), serverPeers[0]);
    EXPECT_EQ(server->peers, peers);
    EXPECT_EQ(server->peerCount, count);

    // Only the clients are serviced: what reaches them was sent by the flush.
    auto received = [&] { return clients[0].received + clients[1].received; };
    // Runs the full 300 ms without stopping at the first packet, so that a wrongly sent second one
    // has time to show up.
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    ENetEvent ev;
    while (Clock::now() < until) {
        for (Client& c : clients)
            while (enet_host_service(c.host.get(), &ev, 1) > 0)
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    ++c.received;
                    enet_packet_destroy(ev.packet);
                }
    }
    EXPECT_EQ(received(), 1) << "the other peer's packet waits for the host's flush";
    enet_host_flush(server.get());
    ASSERT_TRUE(Pump(server.get(), window, clients, [&] { return received() == 2; }));
}

}  // namespace
}  // namespace backend::realtime
