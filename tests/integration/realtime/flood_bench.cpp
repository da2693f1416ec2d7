// Full-size half-open flood against a running billiards-realtime: one UDP socket on 127.0.0.2 asks for
// as many connections as ENet allows and never answers; then a fresh player on 127.0.0.1 tries to
// connect. Prints whether it got in.
//   realtime_flood_bench PORT [REQUESTS]
#include <enet/enet.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PORT [REQUESTS (at most 4095)]\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int n = argc > 2 ? std::atoi(argv[2]) : 4095;
    if (enet_initialize() != 0) return 1;
    ENetAddress from{};
    enet_address_set_host_ip(&from, "127.0.0.2");
    ENetHost* attacker = enet_host_create(&from, static_cast<size_t>(n), 2, 0, 0);
    ENetHost* fresh = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!attacker || !fresh) {
        std::fprintf(stderr, "cannot create the hosts\n");
        return 1;
    }
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = static_cast<enet_uint16>(port);
    for (int i = 0; i < n; ++i) enet_host_connect(attacker, &to, 2, 0);
    enet_host_flush(attacker);
    enet_host_connect(fresh, &to, 2, 0);
    ENetEvent ev;
    bool connected = false;
    for (int t = 0; t < 30 && !connected; ++t)
        connected = enet_host_service(fresh, &ev, 100) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT;
    std::printf("%d half-open requests from one socket: a fresh player %s\n", n,
                connected ? "connected" : "did not connect within 3 s");
    enet_host_destroy(fresh);
    enet_host_destroy(attacker);
    enet_deinitialize();
    return 0;
}
