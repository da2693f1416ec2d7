// ENet walks every peer slot of a host, used or not, each time it services or flushes the host: with
// slots for a thousand peers and a few hundred connected, most of a relayed record's cost is that
// walk. The window keeps the host's peer count just past its highest used slot, with room for every
// connection one service can accept, so the walks cover the used slots only.
#pragma once

#include <cstddef>

struct _ENetHost;
struct _ENetPeer;

namespace backend::realtime {

class PeerWindow {
public:
    // One service reads at most this many datagrams, each of which can take one new slot.
    static constexpr size_t kMargin = 256;

    // Takes the host's slots as the most the window may open to, and closes it to the margin.
    explicit PeerWindow(_ENetHost* host);
    // After each service: takes in the slots new connections took, so that there is again the
    // margin above them. ENet gives a new connection the lowest free slot.
    void Grow();
    // Now and then: gives back free slots at the top that peers left.
    void Shrink();
    // Every slot, for the goodbyes when the service stops and before the host is destroyed.
    void OpenFully();
    size_t Size() const;
    size_t Used() const { return m_top; }  // one past the highest slot in use

private:
    void Fit();
    _ENetHost* m_host;
    size_t m_slots;
    size_t m_top = 0;
};

// Sends what is queued for one peer of the host, as a flush of the host would, without the walk over
// all of its peers: the host is shown this one peer for the length of the flush.
void FlushPeer(_ENetHost* host, _ENetPeer* peer);

}  // namespace backend::realtime
