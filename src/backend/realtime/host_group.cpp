#include "backend/realtime/host_group.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <unistd.h>

namespace backend::realtime {

namespace {

// Binds a plain socket (without SO_REUSEPORT) to the address: it succeeds only where nobody listens,
// shared sockets included. Returns the port it got, 0 when it failed.
uint16_t ProbePort(const ENetAddress& address) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = address.host;  // ENet keeps it in network order
    sin.sin_port = htons(address.port);
    uint16_t port = 0;
    socklen_t len = sizeof sin;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sin), &len) == 0)
        port = ntohs(sin.sin_port);
    ::close(fd);
    return port;
}

void DestroyAll(std::vector<ENetHost*>& hosts) {
    for (ENetHost* h : hosts) enet_host_destroy(h);
    hosts.clear();
}

// The hosts on exactly this port; empty when one of them could not bind.
std::vector<ENetHost*> BindShared(const ENetAddress& address, size_t count, size_t peerSlots,
                                  size_t channels) {
    std::vector<ENetHost*> hosts;
    for (size_t i = 0; i < count; ++i) {
        ENetHost* host = enet_host_create(nullptr, peerSlots, channels, 0, 0);  // not bound yet
        int one = 1;
        if (!host || ::setsockopt(host->socket, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) != 0 ||
            enet_socket_bind(host->socket, &address) != 0) {
            if (host) enet_host_destroy(host);
            DestroyAll(hosts);
            return hosts;
        }
        enet_socket_get_address(host->socket, &host->address);
        hosts.push_back(host);
    }
    return hosts;
}

}  // namespace

void SetSocketBuffers(int fd, int bytes) {
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &bytes, sizeof bytes) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

std::vector<ENetHost*> CreateHostGroup(const std::string& bindAddress, uint16_t port, size_t count,
                                       size_t peerSlots, size_t channels) {
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!bindAddress.empty() && enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) {
        spdlog::error("bad bind address {}", bindAddress);
        return {};
    }
    std::vector<ENetHost*> hosts;
    if (count <= 1) {
        if (ENetHost* host = enet_host_create(&address, peerSlots, channels, 0, 0)) hosts.push_back(host);
    } else {
        // The probe and the binds are a few system calls apart: a port taken in between is tried again
        // when any free port will do.
        for (int attempt = 0; attempt < (port == 0 ? 5 : 1) && hosts.empty(); ++attempt) {
            ENetAddress at = address;
            at.port = ProbePort(address);
            if (at.port == 0) break;
            hosts = BindShared(at, count, peerSlots, channels);
        }
    }
    if (hosts.empty()) spdlog::error("cannot listen on UDP port {}", port);
    return hosts;
}

}  // namespace backend::realtime
