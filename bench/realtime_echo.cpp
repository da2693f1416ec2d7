// A bare ENet relay for comparison with billiards-realtime: a peer's first packet is a 4-byte pair
// number, two peers with the same number are partners, and every later packet goes to the partner
// unchanged. No protocol, no rooms: the transport's own cost.
#include <enet/enet.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Written by the signal handler and polled by main's loop, so the host is torn down in main and
// not inside a handler.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

}  // namespace

int main(int argc, char** argv) {
    uint16_t port = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--port") == 0) port = static_cast<uint16_t>(std::atoi(argv[i + 1]));
    if (enet_initialize() != 0) return 1;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    ENetHost* host = enet_host_create(&address, 4000, 2, 0, 0);
    if (!host) return 1;
    ENetAddress bound{};
    // With --port 0 the system picks a free port, so the real number is read back from the socket
    // before it is printed.
    enet_socket_get_address(host->socket, &bound);
    std::printf("echo listening on UDP port %u\n", bound.port);
    // Stdout into a pipe is buffered, so a parent waiting for this line would not see it without
    // the flush.
    std::fflush(stdout);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);

    std::map<ENetPeer*, ENetPeer*> partner;
    // Peers whose number has come once so far, by that number; the second arrival moves the pair
    // into partner, one entry per direction.
    std::map<uint32_t, ENetPeer*> waiting;
    while (!g_stop) {
        ENetEvent ev;
        // Waits at most 20 ms, so g_stop is noticed on an idle relay too.
        if (enet_host_service(host, &ev, 20) > 0) {
            do {
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    auto it = partner.find(ev.peer);
                    // Only an unpaired peer's 4-byte packet counts as a number. Its packets of
                    // other lengths are dropped until it has a partner.
                    if (it == partner.end() && ev.packet->dataLength == 4) {
                        uint32_t id;
                        std::memcpy(&id, ev.packet->data, 4);
                        if (auto w = waiting.find(id); w != waiting.end()) {
                            partner[w->second] = ev.peer;
                            partner[ev.peer] = w->second;
                            waiting.erase(w);
                        } else {
                            waiting[id] = ev.peer;
                        }
                    } else if (it != partner.end()) {
                        ENetPacket* copy = enet_packet_create(ev.packet->data, ev.packet->dataLength,
                                                              ev.packet->flags & ENET_PACKET_FLAG_RELIABLE);
                        enet_peer_send(it->second, ev.channelID, copy);
                    }
                    // A received packet is the application's to free; what went to the partner was
                    // a copy.
                    enet_packet_destroy(ev.packet);
                } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                    std::erase_if(waiting, [&](const auto& w) { return w.second == ev.peer; });
                    partner.erase(ev.peer);
                }
            } while (enet_host_check_events(host, &ev) > 0);
        }
        enet_host_flush(host);
    }
    enet_host_destroy(host);
    return 0;
}
