// ENet walks every peer slot of a host, used or not, each time it services or flushes the host: with
// slots for a thousand peers and a few hundred connected, most of a relayed record's cost is that
// walk. The window keeps the host's peer count just past its highest used slot, so the walks cover
// the used slots only. ENet shows the window every datagram it reads before it handles it, and one
// that asks to connect opens the window over a free slot first.
#pragma once

#include <cstddef>

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace backend::realtime {

class PeerWindow {
public:
    // Free slots kept above the highest used one.
    static constexpr size_t kMargin = 16;

    // Takes the host's slots as the most the window may open to, and closes it to the margin. The
    // host's intercept is the window's from now on.
    explicit PeerWindow(_ENetHost* host);
    ~PeerWindow();
    PeerWindow(const PeerWindow&) = delete;
    PeerWindow& operator=(const PeerWindow&) = delete;

    // Takes in the slots new connections took. ENet gives a new connection the lowest free slot.
    void Grow();
    // Now and then: gives back free slots at the top that peers left.
    void Shrink();
    // Every slot, for the goodbyes when the service stops and before the host is destroyed.
    void OpenFully();
    size_t Size() const;
    size_t Used() const { return m_top; }  // one past the highest slot in use

private:
    static int OnDatagram(_ENetHost* host, _ENetEvent* event);
    void Fit();
    _ENetHost* m_host;
    size_t m_slots;
    size_t m_top = 0;
};

// Sends what is queued for one peer of the host, as a flush of the host would, without the walk over
// all of its peers: the host is shown this one peer for the length of the flush.
void FlushPeer(_ENetHost* host, _ENetPeer* peer);

}  // namespace backend::realtime
