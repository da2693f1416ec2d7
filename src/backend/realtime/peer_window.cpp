#include "backend/realtime/peer_window.h"

#include <enet/enet.h>

#include <algorithm>

namespace backend::realtime {

PeerWindow::PeerWindow(ENetHost* host) : m_host(host), m_slots(host->peerCount) {
    Shrink();
}

void PeerWindow::Grow() {
    while (m_top < m_slots && m_host->peers[m_top].state != ENET_PEER_STATE_DISCONNECTED) ++m_top;
    Fit();
}

void PeerWindow::Shrink() {
    // Nothing at or above the window's end is in use, so the highest used slot lies below it.
    size_t top = m_host->peerCount;
    while (top > 0 && m_host->peers[top - 1].state == ENET_PEER_STATE_DISCONNECTED) --top;
    m_top = top;
    Fit();
}

void PeerWindow::OpenFully() {
    m_top = m_slots;
    Fit();
}

size_t PeerWindow::Size() const {
    return m_host->peerCount;
}

void FlushPeer(ENetHost* host, ENetPeer* peer) {
    ENetPeer* const peers = host->peers;
    const size_t count = host->peerCount;
    host->peers = peer;
    host->peerCount = 1;
    enet_host_flush(host);
    host->peers = peers;
    host->peerCount = count;
}

void PeerWindow::Fit() {
    m_host->peerCount = std::min(m_slots, m_top + kMargin);
}

}  // namespace backend::realtime
