/*
 * Runs the client side of an ENet connection. Connect opens a peer for each candidate region;
 * Service later settles on one, sends it Hello and passes its messages to HandleMessage. Pump
 * moves network events into m_inbox, and Service handles them, while disconnects raised here wait
 * in m_local until Service tells the listeners. While the application is in the background a
 * thread does the pumping and Service leaves the host alone. m_hostMutex guards the host and the
 * inbox; it is not recursive, so CloseConnection, Send and ChooseRegion must be called without
 * holding it.
 */
#include "engine/net/net_client.h"

#include <enet/enet.h>
#include <enet/time.h>
#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/net/enet_init.h"

namespace engine::net {

namespace {

constexpr uint32_t kProbeWindowMs = 1500;  // how long the best-region choice waits for slower regions

// The server's kick reason arrives as the data word of ENet's disconnect event. A value without a
// case ends in the final return as well.
DisconnectCause CauseFromKick(uint32_t data) {
    switch (static_cast<proto::KickReason>(data)) {
        case proto::KickReason::Malformed:
            return DisconnectCause::Kicked;
        case proto::KickReason::ProtocolMismatch:
            return DisconnectCause::ProtocolMismatch;
        case proto::KickReason::ServerShutdown:
            return DisconnectCause::ServerClosed;
        case proto::KickReason::ServerFull:
            return DisconnectCause::ServerFull;
        case proto::KickReason::None:
            break;
    }
    return DisconnectCause::Timeout;  // ENet reports a lost peer with no data
}

}  // namespace

const char* DescribeCause(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "none";
        case DisconnectCause::ClientDisconnect:
            return "client disconnect";
        case DisconnectCause::ConnectFailed:
            return "connect failed";
        case DisconnectCause::Timeout:
            return "timeout";
        case DisconnectCause::ServerClosed:
            return "server closed";
        case DisconnectCause::Kicked:
            return "kicked";
        case DisconnectCause::ProtocolMismatch:
            return "protocol mismatch";
        case DisconnectCause::BackgroundTimeout:
            return "background timeout";
        case DisconnectCause::ServerFull:
            return "server full";
    }
    return "unknown";
}

const char* DescribeFailure(FailReason reason) {
    switch (reason) {
        case FailReason::NoOpenRoom:
            return "no open room";
        case FailReason::NotFound:
            return "room not found";
        case FailReason::Full:
            return "room full";
        case FailReason::Closed:
            return "room closed";
        case FailReason::AlreadyInRoom:
            return "already in a room";
        case FailReason::BadOptions:
            return "bad room options";
    }
    return "unknown";
}

NetClient::NetClient() : m_epoch(std::chrono::steady_clock::now()) {
    EnsureEnetInitialized();
}

NetClient::~NetClient() {
    // The thread must be joined first: it uses the host, and destroying a joinable std::thread
    // terminates the program. If the keep-alive had expired, this also closes the connection and
    // clears m_peer and m_probes.
    StopBackground();
    if (m_peer) enet_peer_disconnect_now(m_peer, 0);
    for (auto& p : m_probes)
        if (p.peer && p.peer != m_peer) enet_peer_disconnect_now(p.peer, 0);
    // Last, because the peers live in memory that belongs to the host.
    if (m_host) enet_host_destroy(m_host);
}

// Milliseconds since construction on a clock that never jumps. The keep-alive thread may call it
// too, since it only reads m_epoch.
uint32_t NetClient::NowMs() const {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_epoch)
            .count());
}

void NetClient::AddListener(NetListener* listener) {
    // A listener added twice is still notified once.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void NetClient::RemoveListener(NetListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void NetClient::RegisterView(uint32_t viewId, NetViewHandler* handler) {
    m_views[viewId] = handler;
}

void NetClient::UnregisterView(uint32_t viewId, NetViewHandler* handler) {
    auto it = m_views.find(viewId);
    // Removes the entry only if it still belongs to this handler. When a new object has taken over
    // the id, a late call from the old one must not unregister it.
    if (it != m_views.end() && it->second == handler) m_views.erase(it);
}

// Starts an attempt and returns at once; true means only that connecting has begun. The outcome
// reaches the listeners through Service.
bool NetClient::Connect(const ConnectSettings& settings) {
    if (m_state != ClientState::Disconnected) {
        spdlog::warn("realtime: connect ignored, already {}",
                     m_state == ClientState::Connecting ? "connecting" : "connected");
        return false;
    }
    if (settings.appVersion.empty() || settings.appVersion.size() > proto::kMaxAppVersion) {
        spdlog::error("realtime: connect needs an application version of 1 to {} bytes",
                      proto::kMaxAppVersion);
        return false;
    }
    std::vector<std::pair<std::string, ServerAddress>> candidates;
    if (!settings.fixedRegion.empty()) {
        if (const ServerAddress* a = m_regions.Find(settings.fixedRegion)) {
            candidates.emplace_back(settings.fixedRegion, *a);
        } else {
            spdlog::warn("realtime: region \"{}\" is not configured, choosing the best configured one",
                         settings.fixedRegion);
        }
    }
    // Reached with an empty list when no region was fixed or the fixed one is unknown; every
    // configured region then competes.
    if (candidates.empty())
        for (const auto& [code, address] : m_regions.All()) candidates.emplace_back(code, address);
    if (candidates.empty()) {
        spdlog::error("realtime: no region configured");
        return false;
    }

    // Has to come before the lock. The thread takes m_hostMutex in its loop, so joining it with
    // the mutex held could wait forever.
    StopBackground();
    std::lock_guard lock(m_hostMutex);
    // CloseConnection keeps the old host, so it is released here. The new one is sized with one
    // peer slot per candidate.
    if (m_host) enet_host_destroy(m_host);
    m_host = enet_host_create(nullptr, candidates.size(), proto::kChannelCount, 0, 0);
    if (!m_host) {
        spdlog::error("realtime: cannot open a UDP socket");
        return false;
    }
    m_host->maximumPacketSize = proto::kMaxServerPacket;

    m_settings = settings;
    m_probes.clear();
    m_peer = nullptr;
    m_region.clear();
    m_inbox.clear();
    m_probeFull = false;
    for (const auto& [code, address] : candidates) {
        ENetAddress ea{};
        ea.port = address.port;
        // A numeric address is tried first and needs no lookup; only a name goes on to the
        // resolver, which can block.
        if (enet_address_set_host_ip(&ea, address.host.c_str()) != 0 &&
            enet_address_set_host(&ea, address.host.c_str()) != 0) {
            spdlog::warn("realtime: cannot resolve {} for region {}", address.host, code);
            continue;
        }
        ENetPeer* peer = enet_host_connect(m_host, &ea, proto::kChannelCount, 0);
        if (!peer) continue;
        // The limit of 0 selects ENet's default; equal minimum and maximum fix the time-out at the
        // configured value.
        enet_peer_timeout(peer, 0, settings.disconnectTimeoutMs, settings.disconnectTimeoutMs);
        // A round trip of -1 means that the region has not answered yet.
        m_probes.push_back(Probe{code, peer, -1});
    }
    if (m_probes.empty()) {
        enet_host_destroy(m_host);
        m_host = nullptr;
        spdlog::error("realtime: no configured region could be reached");
        return false;
    }
    // The deadline is never shorter than the probe window; HandleProbeAnswer brings it forward
    // once a region answers.
    m_probeDeadline = NowMs() + std::max<uint32_t>(settings.disconnectTimeoutMs, kProbeWindowMs);
    m_state = ClientState::Connecting;
    spdlog::info("realtime: connecting as \"{}\" ({} region{})", settings.appVersion, m_probes.size(),
                 m_probes.size() == 1 ? "" : "s");
    return true;
}

void NetClient::Disconnect() {
    if (m_state == ClientState::Disconnected) return;
    // Done before CloseConnection so that the thread no longer pumps the host while the connection
    // is taken down.
    StopBackground();
    CloseConnection(DisconnectCause::ClientDisconnect);
}

// Drops the connection at once and queues the events that tell the listeners.
void NetClient::CloseConnection(DisconnectCause cause) {
    {
        // The chosen peer is also in m_probes, so the loop closes it too. enet_peer_disconnect_now
        // raises no local event, which is why the listeners' events are queued by hand below. The
        // inbox is emptied because its entries refer to the closed peers.
        std::lock_guard lock(m_hostMutex);
        for (auto& p : m_probes)
            if (p.peer) enet_peer_disconnect_now(p.peer, 0);
        m_probes.clear();
        m_peer = nullptr;
        m_inbox.clear();
    }
    // Must be read before the state is overwritten.
    bool wasInRoom = m_state == ClientState::InRoom || m_state == ClientState::Leaving;
    m_state = ClientState::Disconnected;
    ResetRoom();
    // Queued ahead of the disconnect, so listeners hear OnLeftRoom before OnDisconnected.
    if (wasInRoom) m_local.push_back(LocalEvent{DisconnectCause::None, true});
    m_local.push_back(LocalEvent{cause, false});
    spdlog::info("realtime: disconnected ({})", DescribeCause(cause));
}

void NetClient::ResetRoom() {
    m_room = RoomState{};
    m_actor = 0;
    m_objects.clear();
    m_owners.clear();
    m_nextViewSlot = 1;
}

int NetClient::RoundTripMs() const {
    return m_peer ? static_cast<int>(m_peer->roundTripTime) : -1;
}

void NetClient::SetSendRate(int perSecond) {
    m_sendRate = std::clamp(perSecond, 1, 100);
}

// The caller must hold m_hostMutex and passes its lock; the body does not touch it. Only the first
// service call may wait, up to waitMs. The loop then takes the events ENet has already received
// without reading the socket again.
void NetClient::Pump(std::unique_lock<std::mutex>&, int waitMs) {
    if (!m_host) return;
    ENetEvent ev;
    int r = enet_host_service(m_host, &ev, static_cast<enet_uint32>(waitMs));
    while (r > 0) {
        Incoming in;
        in.peer = ev.peer;
        in.data = ev.data;
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                // Kinds as HandleIncoming reads them: 1 connected, 2 disconnected, 3 message, with
                // 0 for nothing to report.
                in.kind = 1;
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                in.kind = 2;
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                in.kind = 3;
                // The bytes are copied because a received packet belongs to the application, which
                // has to destroy it.
                in.bytes.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        if (in.kind != 0) m_inbox.push_back(std::move(in));
        r = enet_host_check_events(m_host, &ev);
    }
}

int NetClient::SocketFd() const {
    return m_host ? static_cast<int>(m_host->socket) : -1;
}

void NetClient::Service() {
    // Events this client raised itself come first: they happened before anything still unread.
    while (!m_local.empty()) {
        // Copied and removed before the callbacks run, since a callback may queue further events;
        // the loop delivers those in the same call.
        LocalEvent e = m_local.front();
        m_local.pop_front();
        if (e.leftRoom)
            Notify([](NetListener& l) { l.OnLeftRoom(); });
        else
            Notify([&](NetListener& l) { l.OnDisconnected(e.cause); });
    }
    if (m_state == ClientState::Disconnected) return;

    // Still joinable after the loop has run out of time, so Service keeps off until StopBackground
    // has joined it.
    if (m_background.joinable()) return;  // the keep-alive thread owns the host until foreground
    std::deque<Incoming> batch;
    {
        std::unique_lock lock(m_hostMutex);
        Pump(lock, 0);
        // The batch is handled after the mutex is released, because the handlers take it again
        // when they send or close.
        batch.swap(m_inbox);
    }
    for (auto& in : batch) {
        if (m_state == ClientState::Disconnected) break;  // a callback disconnected: drop the rest
        HandleIncoming(in);
    }
    if (m_state == ClientState::Connecting && m_peer == nullptr && !m_probes.empty() &&
        NowMs() >= m_probeDeadline)
        ChooseRegion();
    CheckSilence();
    if (m_state == ClientState::InRoom) SerializeTick();
    // Hand this frame's messages to the socket now rather than at the next frame's service.
    std::lock_guard lock(m_hostMutex);
    if (m_host && m_state != ClientState::Disconnected) enet_host_flush(m_host);
}

void NetClient::HandleIncoming(Incoming& in) {
    if (m_state == ClientState::Connecting && m_peer == nullptr) {
        // Still choosing a region: every probe peer answers a ping before one is chosen.
        auto probe =
            std::find_if(m_probes.begin(), m_probes.end(), [&](const Probe& p) { return p.peer == in.peer; });
        // An event from a peer that has already been dropped from the list is ignored.
        if (probe == m_probes.end()) return;
        if (in.kind == 1) {
            // With one region left there is nothing to compare, so the ping is skipped. This also
            // happens when the other candidates failed before this one connected.
            if (m_probes.size() == 1) {
                m_peer = in.peer;
                m_region = probe->region;
                SendHello();
                return;
            }
            std::lock_guard lock(m_hostMutex);
            // Sent directly, because Send refuses while m_peer is null. The stamp is what the
            // answer's round trip is measured from.
            auto bytes = proto::Encode(proto::ClientMessage{proto::Ping{NowMs()}});
            enet_peer_send(in.peer, proto::kChannelReliable,
                           enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        } else if (in.kind == 2) {
            const bool full = in.data == static_cast<uint32_t>(proto::KickReason::ServerFull);
            spdlog::info("realtime: region {} {}", probe->region, full ? "is full" : "did not answer");
            // Remembered across probes: if one region was full and the rest never answered, the
            // reported cause is ServerFull and not ConnectFailed.
            m_probeFull = m_probeFull || full;
            probe->peer = nullptr;
            // The iterator is invalid from here on.
            m_probes.erase(probe);
            if (m_probes.empty() && ReturnFromNode()) return;
            if (m_probes.empty())
                CloseConnection(m_probeFull ? DisconnectCause::ServerFull : DisconnectCause::ConnectFailed);
        } else if (in.kind == 3) {
            auto d = proto::DecodeServer(in.bytes);
            if (d.ok)
                if (auto* pong = std::get_if<proto::Pong>(&d.message))
                    HandleProbeAnswer(in.peer, static_cast<int>(NowMs() - pong->stamp));
        }
        return;
    }
    if (in.peer != m_peer) return;  // a probe that lost
    if (in.kind == 2) {
        // No data while connecting means that the handshake never finished; the same event later
        // counts as a lost connection and goes through CauseFromKick.
        CloseConnection(m_state == ClientState::Connecting && in.data == 0 ? DisconnectCause::ConnectFailed
                                                                           : CauseFromKick(in.data));
        return;
    }
    if (in.kind != 3) return;
    auto d = proto::DecodeServer(in.bytes);
    if (!d.ok) {
        // The server is trusted, so this is a version skew or corruption: drop the message, keep going.
        spdlog::warn("realtime: dropped a malformed server message ({})", d.error);
        return;
    }
    HandleMessage(d.message);
}

// ENet's own time-out backs off exponentially and fires late; the server pings twice a second, so
// silence for the whole time-out means it is gone.
void NetClient::CheckSilence() {
    // Runs after Pump in Service, so packets that were waiting in the socket have been read before
    // the silence is measured.
    if (!m_peer || m_peer->state != ENET_PEER_STATE_CONNECTED || !IsConnected()) return;
    if (ENET_TIME_DIFFERENCE(enet_time_get(), m_peer->lastReceiveTime) >= m_settings.disconnectTimeoutMs)
        CloseConnection(DisconnectCause::Timeout);
}

void NetClient::HandleProbeAnswer(_ENetPeer* peer, int rttMs) {
    for (auto& p : m_probes)
        if (p.peer == peer) p.rttMs = rttMs;
    bool all = std::all_of(m_probes.begin(), m_probes.end(), [](const Probe& p) { return p.rttMs >= 0; });
    // Past the first answer, wait a little for the others, but never the whole connect time-out.
    m_probeDeadline = std::min(m_probeDeadline, NowMs() + kProbeWindowMs);
    if (all) ChooseRegion();
}

// Called when all remaining probes have answered or the deadline has passed. The strict comparison
// keeps the earlier candidate on a tie: with 40, 25 and 25 ms the second one wins.
void NetClient::ChooseRegion() {
    const Probe* best = nullptr;
    for (const auto& p : m_probes)
        if (p.rttMs >= 0 && (!best || p.rttMs < best->rttMs)) best = &p;
    // The deadline passed without a single answer.
    if (!best) {
        if (ReturnFromNode()) return;
        CloseConnection(m_probeFull ? DisconnectCause::ServerFull : DisconnectCause::ConnectFailed);
        return;
    }
    spdlog::info("realtime: best region {} ({} ms)", best->region, best->rttMs);
    // Copied before the erase below, which moves the elements that best points into.
    m_peer = best->peer;
    m_region = best->region;
    {
        std::lock_guard lock(m_hostMutex);
        for (auto& p : m_probes)
            if (p.peer != m_peer) enet_peer_disconnect_now(p.peer, 0);
    }
    // Leaves just the chosen peer in the list, where CloseConnection will find it.
    m_probes.erase(
        std::remove_if(m_probes.begin(), m_probes.end(), [&](const Probe& p) { return p.peer != m_peer; }),
        m_probes.end());
    SendHello();
}

void NetClient::SendHello() {
    Send(proto::Hello{proto::kProtocolVersion, m_settings.appVersion});
}

// False means that nothing was queued: no peer, a message over the size limit, or a refusal by
// ENet. Stream messages go unreliably on their own channel, so a lost one is not repeated and does
// not hold up the reliable ones.
bool NetClient::Send(const proto::ClientMessage& m, bool stream) {
    if (!m_peer) return false;
    auto bytes = proto::Encode(m);
    if (bytes.size() > proto::kMaxClientPacket) {
        spdlog::error("realtime: message too large ({} bytes)", bytes.size());
        return false;
    }
    std::lock_guard lock(m_hostMutex);
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), stream ? 0 : ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(m_peer, stream ? proto::kChannelStream : proto::kChannelReliable, packet) != 0) {
        // ENet takes over the packet only when the send succeeds.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void NetClient::SetApplicationBackground(bool background) {
    if (!background) {
        StopBackground();
        return;
    }
    // A repeated call must not start a second thread, as assigning to a joinable std::thread
    // terminates the program.
    if (m_background.joinable() || m_state == ClientState::Disconnected) return;
    // Both flags are cleared before the thread starts, because it reads one at once and may set
    // the other.
    m_backgroundStop = false;
    m_backgroundExpired = false;
    m_background = std::thread([this] { BackgroundLoop(); });
}

// Keeps the connection alive until it is stopped or the time is up. Expiry only sets a flag: the
// state and room data have no lock, so the closing is left to StopBackground on its caller's
// thread. Messages received meanwhile collect in m_inbox for the next Service.
void NetClient::BackgroundLoop() {
    uint32_t until = NowMs() + m_settings.backgroundKeepAliveMs;
    while (!m_backgroundStop) {
        if (NowMs() >= until) {
            m_backgroundExpired = true;
            return;
        }
        std::unique_lock lock(m_hostMutex);
        Pump(lock, 0);  // ENet answers pings and acknowledges while it services
        // Released before the sleep so that other users of the host do not wait out the 50 ms.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void NetClient::StopBackground() {
    if (!m_background.joinable()) return;
    m_backgroundStop = true;
    // After the join nothing else touches the connection, so the flag can be read and
    // CloseConnection can run. Stopping may take one sleep step, about 50 ms.
    m_background.join();
    if (m_backgroundExpired) {
        m_backgroundExpired = false;
        spdlog::info("realtime: stayed in the background past the keep-alive");
        CloseConnection(DisconnectCause::BackgroundTimeout);
    }
}

}  // namespace engine::net
