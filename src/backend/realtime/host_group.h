// The ENet hosts of the service threads, all on one UDP port. Each socket sets SO_REUSEPORT, so the
// kernel hands every client's datagrams to the same socket (it picks one by the client's address and
// port) and with it to the same host and thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct _ENetHost;

namespace backend::realtime {

// count hosts of peerSlots peers each, listening on bindAddress (empty: all interfaces) and port (0:
// a free one). One host binds the plain way. Empty, with the reason logged, when the port is taken or
// the address is bad: another service already on the port is not joined, even one of our own.
std::vector<_ENetHost*> CreateHostGroup(const std::string& bindAddress, uint16_t port, size_t count,
                                        size_t peerSlots, size_t channels);

// Socket buffers of the given size, past the system's cap where the process may do so: a burst
// that overflows the receive buffer costs dropped datagrams, and ENet's resends of them back off.
void SetSocketBuffers(int socketFd, int bytes);

}  // namespace backend::realtime
