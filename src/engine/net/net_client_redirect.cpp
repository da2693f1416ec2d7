// Following a join-or-create from one node of the realtime service to the node that holds the
// waiting room: the connection moves, the listeners see only the room being joined.
#include <enet/enet.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

#include "engine/net/net_client.h"

namespace engine::net {

namespace {

// A client never follows more hops than this for one request: nodes disagreeing cannot bounce it.
constexpr int kMaxHops = 3;

}  // namespace

// Splits the address at its last colon, so "host:7001" gives port 7001; without a colon the port
// stays 0 and the hop is rejected. A rejected hop keeps the current connection and answers the
// request as a failed create.
void NetClient::FollowToNode(const proto::GoToNode& to) {
    const size_t colon = to.address.rfind(':');
    ENetAddress ea{};
    int port = 0;
    if (colon != std::string::npos) port = std::atoi(to.address.c_str() + colon + 1);
    const std::string host = colon == std::string::npos ? "" : to.address.substr(0, colon);
    // The hop is counted before the comparison, so with a limit of 3 the fourth is refused.
    // ReturnFromNode and RetryAtNode add to the same count. The host is tried as a numeric IP
    // first and looked up by name when that fails.
    if (++m_redirect.hops > kMaxHops || to.room.empty() || port <= 0 || port > 65535 ||
        (enet_address_set_host_ip(&ea, host.c_str()) != 0 && enet_address_set_host(&ea, host.c_str()) != 0)) {
        spdlog::warn("realtime: cannot follow to node {}", to.address);
        m_redirect = Redirect{};
        m_state = ClientState::Connected;
        Notify([](NetListener& l) { l.OnCreateRoomFailed(proto::FailReason::NotFound); });
        return;
    }
    ea.port = static_cast<uint16_t>(port);
    spdlog::info("realtime: the waiting room is on {}, following", to.address);
    // Recorded before MoveTo, which clears m_peer; ReturnFromNode needs this address.
    if (m_peer) {
        m_redirect.originHost = m_peer->address.host;
        m_redirect.originPort = m_peer->address.port;
    }
    if (!MoveTo(ea.host, ea.port)) {
        m_redirect = Redirect{};
        CloseConnection(DisconnectCause::ConnectFailed);
        return;
    }
    m_redirect.room = to.room;
    m_redirect.ask = false;
}

// On false the old connection is already gone and m_state is unchanged, so the caller has to
// settle the state.
bool NetClient::MoveTo(uint32_t host, uint16_t port) {
    ENetAddress ea{};
    ea.host = host;
    ea.port = port;
    ENetPeer* peer = nullptr;
    {
        std::lock_guard lock(m_hostMutex);
        // The old peer's slot is freed at once, so the host's single slot takes the new one.
        if (m_peer) enet_peer_disconnect_now(m_peer, 0);
        // m_peer was closed just above, so it is skipped here if it is also listed as a probe.
        for (auto& p : m_probes)
            if (p.peer && p.peer != m_peer) enet_peer_reset(p.peer);
        m_peer = nullptr;
        m_probes.clear();
        peer = enet_host_connect(m_host, &ea, proto::kChannelCount, 0);
    }
    if (!peer) return false;
    enet_peer_timeout(peer, 0, m_settings.disconnectTimeoutMs, m_settings.disconnectTimeoutMs);
    // The new peer becomes the sole probe, under the region name already held, with its round trip
    // still unmeasured (-1).
    m_probes.push_back(Probe{m_region, peer, -1});
    m_probeDeadline = NowMs() + m_settings.disconnectTimeoutMs;
    m_state = ClientState::Connecting;
    return true;
}

bool NetClient::ReturnFromNode() {
    // The hop is counted last, so a call with no redirect under way or no recorded origin leaves
    // the count alone.
    if ((m_redirect.room.empty() && !m_redirect.ask) || m_redirect.originPort == 0 ||
        ++m_redirect.hops > kMaxHops)
        return false;
    spdlog::info("realtime: the node of the waiting room did not answer, asking again");
    if (!MoveTo(m_redirect.originHost, m_redirect.originPort)) return false;
    m_redirect.room.clear();
    m_redirect.ask = true;
    return true;
}

// Runs on Welcome, with the state already Connected. The room name stays set after the join is
// sent, so a JoinRoomFailed still finds it in RetryAtNode. If the send fails, the Welcome is
// reported as an ordinary connection.
bool NetClient::ArrivedAtNode() {
    if (m_redirect.ask) {
        m_redirect.ask = false;
        const RoomOptions o = m_redirect.options;
        if (!Send(proto::JoinRandomOrCreate{{o.maxPlayers, o.visible, o.open}})) return false;
        m_state = ClientState::Joining;
        return true;
    }
    if (m_redirect.room.empty()) return false;
    const std::string room = m_redirect.room;
    if (!Send(proto::JoinRoom{room})) return false;
    m_state = ClientState::Joining;
    return true;
}

bool NetClient::RetryAtNode() {
    if (m_redirect.room.empty()) return false;
    // Cleared before asking again, so a later JoinRoomFailed is passed on to the listeners instead
    // of retried.
    m_redirect.room.clear();
    if (++m_redirect.hops > kMaxHops) return false;
    const RoomOptions o = m_redirect.options;
    if (!Send(proto::JoinRandomOrCreate{{o.maxPlayers, o.visible, o.open}})) return false;
    m_state = ClientState::Joining;
    return true;
}

}  // namespace engine::net
