#include "backend/realtime/realtime_server.h"

#include <enet/enet.h>
#include <enet/time.h>
#include <fmt/format.h>
#include <malloc.h>
#include <spdlog/spdlog.h>

#include "engine/net/enet_init.h"

namespace backend::realtime {

using namespace engine::net::proto;

namespace {

constexpr size_t kFullNoticeSlots = 64;

std::string PeerAddress(const ENetPeer* peer) {
    char host[64] = "?";
    enet_address_get_host_ip(&peer->address, host, sizeof host);
    return fmt::format("{}:{}", host, peer->address.port);
}

// Version strings come from outside: keep control characters out of the log.
std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

RealtimeServer::RealtimeServer(ServerOptions options, MatchmakingDirectory& directory)
    : m_options(std::move(options)), m_directory(directory) {
    engine::net::EnsureEnetInitialized();
}

RealtimeServer::~RealtimeServer() {
    if (m_host) enet_host_destroy(m_host);
}

bool RealtimeServer::Start() {
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = m_options.port;
    if (!m_options.bindAddress.empty() &&
        enet_address_set_host_ip(&address, m_options.bindAddress.c_str()) != 0) {
        spdlog::error("bad bind address {}", m_options.bindAddress);
        return false;
    }
    // A few slots past the cap, so that a client beyond it is told the server is full instead of
    // hearing nothing.
    const size_t slots =
        std::min<size_t>(m_options.maxClients + kFullNoticeSlots, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    m_host = enet_host_create(&address, slots, kChannelCount, 0, 0);
    if (!m_host) {
        spdlog::error("cannot listen on UDP port {}", m_options.port);
        return false;
    }
    // ENet would otherwise reassemble packets of up to 32 MiB for anyone who asks.
    m_host->maximumPacketSize = kMaxClientPacket;
    m_host->duplicatePeers = std::max<size_t>(1, m_options.maxPerAddress);
    // Room for bursts: a datagram dropped by a full socket buffer costs a resend with back-off.
    enet_socket_set_option(m_host->socket, ENET_SOCKOPT_RCVBUF, 8 << 20);
    enet_socket_set_option(m_host->socket, ENET_SOCKOPT_SNDBUF, 8 << 20);
    ENetAddress bound{};
    enet_socket_get_address(m_host->socket, &bound);
    m_port = bound.port;
    m_lastStatus = std::chrono::steady_clock::now();
    spdlog::info("billiards-realtime listening on UDP port {} (region {}, time-out {} ms)", m_port,
                 m_options.region, m_options.disconnectTimeoutMs);
    return true;
}

void RealtimeServer::Poll(int waitMs) {
    if (m_directory.SpansNodes() &&
        std::chrono::steady_clock::now() - m_lastHeartbeat >= std::chrono::seconds(1)) {
        m_lastHeartbeat = std::chrono::steady_clock::now();
        m_directory.Heartbeat();
    }
    ENetEvent ev;
    if (enet_host_service(m_host, &ev, static_cast<enet_uint32>(waitMs)) > 0) {
        do {
            switch (ev.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    OnConnect(ev.peer);
                    break;
                case ENET_EVENT_TYPE_RECEIVE: {
                    auto* id = static_cast<SessionId*>(ev.peer->data);
                    auto it = id ? m_sessions.find(*id) : m_sessions.end();
                    if (it != m_sessions.end())
                        OnReceive(it->second,
                                  std::span<const uint8_t>(ev.packet->data, ev.packet->dataLength),
                                  ev.channelID);
                    enet_packet_destroy(ev.packet);
                    break;
                }
                case ENET_EVENT_TYPE_DISCONNECT: {
                    auto* id = static_cast<SessionId*>(ev.peer->data);
                    auto it = id ? m_sessions.find(*id) : m_sessions.end();
                    if (it != m_sessions.end()) OnDisconnect(it->second);
                    break;
                }
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        } while (enet_host_check_events(m_host, &ev) > 0);
    }
    enet_host_flush(m_host);
    DropSilentPeers();
    // The heap keeps what closed rooms freed unless asked; once a second at most.
    if (m_trimDue && std::chrono::steady_clock::now() - m_lastTrim >= std::chrono::seconds(1)) {
        ::malloc_trim(0);
        m_trimDue = false;
        m_lastTrim = std::chrono::steady_clock::now();
    }
    if (m_options.statusIntervalSeconds > 0 && std::chrono::steady_clock::now() - m_lastStatus >=
                                                   std::chrono::seconds(m_options.statusIntervalSeconds))
        StatusLine();
}

// ENet backs off its resends exponentially, so its own time-out fires well after the configured one.
// Whoever has sent nothing at all (ENet pings twice a second) for the time-out is gone.
void RealtimeServer::DropSilentPeers() {
    auto now = std::chrono::steady_clock::now();
    if (now - m_lastSilenceCheck < std::chrono::milliseconds(100)) return;
    m_lastSilenceCheck = now;
    enet_uint32 t = enet_time_get();
    std::vector<SessionId> silent;
    for (auto& [id, s] : m_sessions)
        if (s.peer->state == ENET_PEER_STATE_CONNECTED &&
            ENET_TIME_DIFFERENCE(t, s.peer->lastReceiveTime) >= m_options.disconnectTimeoutMs)
            silent.push_back(id);
    for (SessionId id : silent) {
        Session& s = m_sessions[id];
        spdlog::info("peer {} (session {}) timed out", s.address, id);
        ENetPeer* peer = s.peer;
        OnDisconnect(s);
        enet_peer_reset(peer);
    }
}

void RealtimeServer::StatusLine() {
    auto now = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(now - m_lastStatus).count();
    // What the sockets carried since the last line, ENet's headers and resends included (the
    // counters wrap at 4 GiB; the difference does not).
    const uint32_t in = m_host->totalReceivedData - m_bytesIn, out = m_host->totalSentData - m_bytesOut;
    m_bytesIn = m_host->totalReceivedData;
    m_bytesOut = m_host->totalSentData;
    spdlog::info(
        "status: {} rooms, {} clients, {:.1f} messages/s, {} refused as full, {} bytes in, {} bytes out",
        m_rooms.size(), m_sessions.size(), seconds > 0 ? m_messages / seconds : 0.0, m_refusedFull, in, out);
    m_messages = 0;
    m_refusedFull = 0;
    m_lastStatus = now;
}

void RealtimeServer::Shutdown(int flushMs) {
    if (!m_host) return;
    for (auto& [id, s] : m_sessions)
        enet_peer_disconnect(s.peer, static_cast<uint32_t>(KickReason::ServerShutdown));
    enet_host_flush(m_host);
    // Wait for the goodbyes to be acknowledged, but not for clients that no longer answer.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(flushMs);
    size_t pending = m_sessions.size();
    ENetEvent ev;
    while (pending > 0 && std::chrono::steady_clock::now() < until) {
        if (enet_host_service(m_host, &ev, 10) <= 0) continue;
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) --pending;
    }
    spdlog::info("billiards-realtime stopped");
}

void RealtimeServer::Send(std::span<const SessionId> to, std::span<const uint8_t> bytes, Delivery delivery) {
    bool stream = delivery == Delivery::Stream;
    // One packet shared by all receivers; ENet frees it after the last one has sent it.
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), stream ? 0 : ENET_PACKET_FLAG_RELIABLE);
    for (SessionId id : to) {
        auto it = m_sessions.find(id);
        if (it == m_sessions.end() || it->second.kicked) continue;
        enet_peer_send(it->second.peer, stream ? kChannelStream : kChannelReliable, packet);
    }
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void RealtimeServer::Reply(Session& s, const ServerMessage& m) {
    auto bytes = Encode(m);
    Send(std::span<const SessionId>(&s.id, 1), bytes, Delivery::Reliable);
}

void RealtimeServer::OnConnect(ENetPeer* peer) {
    if (m_sessions.size() >= m_options.maxClients) {
        peer->data = nullptr;
        enet_peer_disconnect(peer, static_cast<uint32_t>(KickReason::ServerFull));
        ++m_refusedFull;
        return;
    }
    SessionId id = m_nextSession++;
    Session& s = m_sessions[id];
    s.id = id;
    s.peer = peer;
    s.address = PeerAddress(peer);
    peer->data = &s.id;
    enet_peer_timeout(peer, 0, m_options.disconnectTimeoutMs, m_options.disconnectTimeoutMs);
    // ENet's throttle also caps reliable data in flight; one jittery round trip then stalls a whole room's
    // stream behind a one-packet window. The traffic of a match is small, so keep the window open. ENet
    // passes the setting to the client, so its sending side is configured too.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                 ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
    spdlog::debug("peer {} connected (session {})", s.address, id);
}

void RealtimeServer::OnDisconnect(Session& s) {
    LeaveRoom(s, false);
    if (s.hello) m_directory.AddClient(s.version, -1);
    spdlog::debug("peer {} disconnected (session {})", s.address, s.id);
    s.peer->data = nullptr;
    m_sessions.erase(s.id);
}

void RealtimeServer::Kick(Session& s, KickReason reason, const std::string& why) {
    spdlog::warn("peer {} (session {}): {}; disconnecting it", s.address, s.id, why);
    LeaveRoom(s, false);
    s.kicked = true;
    enet_peer_disconnect(s.peer, static_cast<uint32_t>(reason));
}

void RealtimeServer::OnReceive(Session& s, std::span<const uint8_t> bytes, uint8_t channel) {
    if (s.kicked) return;
    ++m_messages;
    auto d = DecodeClient(bytes);
    if (!d.ok) {
        Kick(s, KickReason::Malformed,
             fmt::format("malformed message ({} bytes on channel {}): {}", bytes.size(), channel, d.error));
        return;
    }
    Handle(s, d.message);
}

void RealtimeServer::Handle(Session& s, ClientMessage& msg) {
    if (auto* m = std::get_if<Ping>(&msg)) {
        Reply(s, Pong{m->stamp});  // also answered before the hello: region probes use it
        return;
    }
    if (auto* m = std::get_if<Hello>(&msg)) {
        if (s.hello) {
            Kick(s, KickReason::Malformed, "second hello");
            return;
        }
        if (m->protocol < kOldestProtocolVersion || m->protocol > kProtocolVersion) {
            spdlog::info("peer {} speaks protocol {}, not {} to {}", s.address, m->protocol,
                         kOldestProtocolVersion, kProtocolVersion);
            s.kicked = true;
            enet_peer_disconnect(s.peer, static_cast<uint32_t>(KickReason::ProtocolMismatch));
            return;
        }
        s.hello = true;
        s.protocol = m->protocol;
        s.version = m->appVersion;
        m_directory.AddClient(s.version, +1);
        spdlog::debug("session {} is \"{}\"", s.id, Printable(s.version));
        Reply(s, Welcome{s.protocol, m_options.region,
                         static_cast<uint32_t>(m_directory.ClientCount(s.version))});
        return;
    }
    if (!s.hello) {
        Kick(s, KickReason::Malformed, "operation before hello");
        return;
    }
    if (std::holds_alternative<JoinRandom>(msg)) {
        if (s.room) return Reply(s, JoinRandomFailed{FailReason::AlreadyInRoom});
        Room* room = OpenRoomFor(s);
        if (!room) return Reply(s, JoinRandomFailed{FailReason::NoOpenRoom});
        return JoinRoom(s, *room, false);
    }
    if (auto* m = std::get_if<CreateRoom>(&msg)) {
        if (s.room) return Reply(s, CreateRoomFailed{FailReason::AlreadyInRoom});
        return JoinRoom(s, NewRoom(s, *m), true);
    }
    if (auto* m = std::get_if<JoinRandomOrCreate>(&msg)) {
        if (s.protocol < kJoinRandomOrCreateSince) {
            Kick(s, KickReason::Malformed, "join-or-create on an older protocol");
            return;
        }
        if (s.room) return Reply(s, CreateRoomFailed{FailReason::AlreadyInRoom});
        // Clients that cannot follow a GoToNode meet on this node only.
        if (m_directory.SpansNodes() && s.protocol >= kGoToNodeSince)
            return JoinOrCreateAcrossNodes(s, m->options);
        // Looking and creating in one step: whoever asks next finds this room.
        if (Room* room = OpenRoomFor(s)) return JoinRoom(s, *room, false);
        return JoinRoom(s, NewRoom(s, m->options), true);
    }
    if (auto* m = std::get_if<engine::net::proto::JoinRoom>(&msg)) {
        if (s.room) return Reply(s, JoinRoomFailed{FailReason::AlreadyInRoom});
        auto it = m_rooms.find(m->name);
        // Rooms of another version string do not exist for this client.
        if (it == m_rooms.end() || it->second->Version() != s.version)
            return Reply(s, JoinRoomFailed{FailReason::NotFound});
        if (auto why = it->second->JoinRefusal()) return Reply(s, JoinRoomFailed{*why});
        return JoinRoom(s, *it->second, false);
    }
    HandleInRoom(s, msg);
}

void RealtimeServer::HandleInRoom(Session& s, ClientMessage& msg) {
    MsgType op = TypeOf(msg);
    if (!s.room) {
        if (!std::holds_alternative<engine::net::proto::Stream>(msg))
            Reply(s, Refused{op, RefuseReason::NotInRoom});
        return;
    }
    Room& room = *s.room;
    std::optional<RefuseReason> refused;
    if (std::holds_alternative<engine::net::proto::LeaveRoom>(msg)) {
        LeaveRoom(s, true);
        return;
    } else if (auto* m = std::get_if<SetRoomFlags>(&msg)) {
        refused = room.SetFlags(s.id, *m);
        if (!refused) Publish(room);
    } else if (auto* m = std::get_if<Rpc>(&msg)) {
        refused = room.Relay(s.id, *m);
    } else if (auto* m = std::get_if<engine::net::proto::Instantiate>(&msg)) {
        refused = room.Instantiate(s.id, *m);
    } else if (auto* m = std::get_if<TransferOwnership>(&msg)) {
        refused = room.Transfer(s.id, *m);
    } else if (std::holds_alternative<engine::net::proto::DestroyAll>(msg)) {
        refused = room.DestroyAll(s.id);
    } else if (auto* m = std::get_if<engine::net::proto::Stream>(&msg)) {
        // A record racing an ownership change is normal: drop it quietly.
        room.Stream(s.id, *m);
    }
    if (refused) {
        spdlog::debug("session {}: {} refused ({})", s.id, TypeName(op), static_cast<int>(*refused));
        Reply(s, Refused{op, *refused});
    }
}

Room* RealtimeServer::OpenRoomFor(const Session& s) {
    auto name = m_directory.FindOpenRoom(s.version);
    auto it = name ? m_rooms.find(*name) : m_rooms.end();
    if (it == m_rooms.end() || it->second->JoinRefusal()) return nullptr;
    return it->second.get();
}

void RealtimeServer::JoinOrCreateAcrossNodes(Session& s, const CreateRoom& options) {
    // The name is offered before the room exists: the directory lists it in the same step that found
    // no other, and the room is made before anyone sent to it can arrive.
    std::string name = NewRoomName();
    auto taken = m_directory.TakeOrOffer(s.version, name);
    if (taken && !taken->node.empty()) {
        spdlog::debug("session {} sent to {} for room {}", s.id, taken->address, taken->room);
        return Reply(s, GoToNode{taken->address, taken->room});
    }
    if (taken) {
        auto it = m_rooms.find(taken->room);
        if (it != m_rooms.end() && !it->second->JoinRefusal()) return JoinRoom(s, *it->second, false);
        // Gone meanwhile: a room of its own, offered again.
        return JoinOrCreateAcrossNodes(s, options);
    }
    JoinRoom(s, NewRoom(s, options, name), true);
}

Room& RealtimeServer::NewRoom(Session& s, const CreateRoom& options, std::string name) {
    if (name.empty()) name = NewRoomName();
    auto room = std::make_unique<Room>(name, s.version, options, *this, m_options.roomLimits);
    Room& r = *room;
    m_rooms[name] = std::move(room);
    spdlog::debug("session {} created room {}", s.id, name);
    return r;
}

void RealtimeServer::JoinRoom(Session& s, Room& room, bool created) {
    s.room = &room;
    int actor = room.Join(s.id, created);
    spdlog::debug("session {} joined room {} as actor {}", s.id, room.Name(), actor);
    Publish(room);
}

void RealtimeServer::LeaveRoom(Session& s, bool confirm) {
    if (!s.room) return;
    Room* room = s.room;
    s.room = nullptr;
    room->Leave(s.id, confirm);
    if (room->Empty()) {
        std::string name = room->Name();  // the room (and its name) goes with the erase
        m_directory.Remove(name);
        m_rooms.erase(name);
        m_trimDue = true;
    } else {
        Publish(*room);
    }
}

void RealtimeServer::Publish(Room& room) {
    m_directory.Publish(room.Listing());
}

std::string RealtimeServer::NewRoomName() {
    // Unique on this node by the counter, across nodes by the random part.
    return fmt::format("{}-{:x}-{:08x}", m_options.region.substr(0, 16), ++m_roomCounter,
                       static_cast<uint32_t>(m_random()));
}

}  // namespace backend::realtime
