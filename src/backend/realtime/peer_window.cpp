#include "backend/realtime/peer_window.h"

#include <enet/enet.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace backend::realtime {

namespace {

// The windows by host, for ENet's intercept, which is handed the host alone. Looked up only for
// datagrams that ask to connect.
std::mutex g_windowsLock;
std::vector<std::pair<ENetHost*, PeerWindow*>> g_windows;

PeerWindow* WindowOf(ENetHost* host) {
    std::lock_guard lock(g_windowsLock);
    for (auto& [h, w] : g_windows)
        if (h == host) return w;
    return nullptr;
}

}  // namespace

PeerWindow::PeerWindow(ENetHost* host) : m_host(host), m_slots(host->peerCount) {
    {
        std::lock_guard lock(g_windowsLock);
        g_windows.emplace_back(host, this);
    }
    host->intercept = &PeerWindow::OnDatagram;
    Shrink();
}

PeerWindow::~PeerWindow() {
    OpenFully();
    m_host->intercept = nullptr;
    std::lock_guard lock(g_windowsLock);
    std::erase_if(g_windows, [this](const auto& e) { return e.second == this; });
}

int PeerWindow::OnDatagram(ENetHost* host, ENetEvent*) {
    if (host->receivedDataLength < sizeof(ENetProtocolHeader)) return 0;
    enet_uint16 peerID = 0;
    std::copy_n(host->receivedData, sizeof peerID, reinterpret_cast<enet_uint8*>(&peerID));
    peerID =
        ENET_NET_TO_HOST_16(peerID) & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (peerID != ENET_PROTOCOL_MAXIMUM_PEER_ID) return 0;
    // A connection request: ENet takes the lowest free slot inside the window, so there must be one.
    if (PeerWindow* w = WindowOf(host)) w->Grow();
    return 0;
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
