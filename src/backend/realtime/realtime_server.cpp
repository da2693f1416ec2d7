#include "backend/realtime/realtime_server.h"

#include <enet/enet.h>
#include <enet/time.h>
#include <fmt/format.h>
#include <malloc.h>
#include <spdlog/spdlog.h>

#include "backend/realtime/host_group.h"
#include "engine/net/enet_init.h"

namespace backend::realtime {

using namespace engine::net::proto;

namespace {

constexpr size_t kFullNoticeSlots = 64;
constexpr int kSocketBufferBytes = 32 << 20;
// ENet reads at most 256 datagrams a service: one that read half as many may have left more behind.
constexpr uint32_t kBacklogDatagrams = 128;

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

// The worker whose thread is running: a room's sends to its peers go out directly, the rest through
// their threads' inboxes.
namespace {
thread_local const void* t_worker = nullptr;
}  // namespace

RealtimeServer::RealtimeServer(ServerOptions options, MatchmakingDirectory& directory)
    : m_options(std::move(options)), m_directory(directory) {
    engine::net::EnsureEnetInitialized();
}

RealtimeServer::~RealtimeServer() {
    m_stopWorkers = true;
    for (auto& w : m_workers)
        if (w->thread.joinable()) w->thread.join();
    for (auto& w : m_workers) {
        w->window.reset();  // before its host
        enet_host_destroy(w->host);
    }
}

bool RealtimeServer::Start() {
    const size_t threads = static_cast<size_t>(std::clamp(m_options.threads, 1, 64));
    // A few slots past the cap, so that a client beyond it is told the server is full instead of
    // hearing nothing. Peers spread evenly over the hosts; twice the even share leaves room for chance.
    size_t slots = m_options.maxClients + kFullNoticeSlots;
    if (threads > 1) slots = std::min(slots, 2 * (m_options.maxClients / threads) + 2 * kFullNoticeSlots);
    slots = std::min<size_t>(slots, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    auto hosts = CreateHostGroup(m_options.bindAddress, m_options.port, threads, slots, kChannelCount);
    if (hosts.empty()) return false;
    for (ENetHost* host : hosts) {
        auto w = std::make_unique<Worker>();
        w->index = m_workers.size();
        w->host = host;
        // ENet would otherwise reassemble packets of up to 32 MiB for anyone who asks.
        host->maximumPacketSize = kMaxClientPacket;
        host->duplicatePeers = std::max<size_t>(1, m_options.maxPerAddress);
        // Room for bursts: a datagram dropped by a full socket buffer costs a resend with back-off. A
        // thread that is kept from its socket for a moment gets a burst of clients' datagrams.
        SetSocketBuffers(host->socket, kSocketBufferBytes);
        w->window = std::make_unique<PeerWindow>(host);
        m_workers.push_back(std::move(w));
    }
    for (auto& w : m_workers) {
        if (w->inbox.Ok()) continue;
        spdlog::error("cannot make the wake-up descriptor of a service thread");
        return false;
    }
    ENetAddress bound{};
    enet_socket_get_address(m_workers[0]->host->socket, &bound);
    m_port = bound.port;
    m_lastStatus = std::chrono::steady_clock::now();
    for (size_t i = 1; i < m_workers.size(); ++i) {
        Worker* w = m_workers[i].get();
        w->thread = std::thread([this, w] {
            while (!m_stopWorkers) Serve(*w, 20);
        });
    }
    spdlog::info("billiards-realtime listening on UDP port {} (region {}, time-out {} ms, {} thread{})",
                 m_port, m_options.region, m_options.disconnectTimeoutMs, threads, threads == 1 ? "" : "s");
    return true;
}

int RealtimeServer::RoomCount() const {
    std::lock_guard lobby(m_lobby);
    return static_cast<int>(m_rooms.size());
}

void RealtimeServer::Poll(int waitMs) {
    if (m_workers.empty()) return;
    if (m_directory.SpansNodes() &&
        std::chrono::steady_clock::now() - m_lastHeartbeat >= std::chrono::seconds(1)) {
        m_lastHeartbeat = std::chrono::steady_clock::now();
        std::lock_guard lobby(m_lobby);
        m_directory.Heartbeat();
    }
    Serve(*m_workers[0], waitMs);
    // The heap keeps what closed rooms freed unless asked; once a second at most.
    if (m_trimDue && std::chrono::steady_clock::now() - m_lastTrim >= std::chrono::seconds(1)) {
        m_trimDue = false;
        ::malloc_trim(0);
        m_lastTrim = std::chrono::steady_clock::now();
    }
    if (m_options.statusIntervalSeconds > 0 && std::chrono::steady_clock::now() - m_lastStatus >=
                                                   std::chrono::seconds(m_options.statusIntervalSeconds))
        StatusLine();
}

void RealtimeServer::Serve(Worker& w, int waitMs) {
    t_worker = &w;
    std::unique_lock lock(w.lock);
    const auto start = std::chrono::steady_clock::now();
    const uint32_t received = w.host->totalReceivedPackets;
    const bool busy = ServeOnce(w);
    if (!busy) {
        // Asleep, the thread leaves its host to other threads that send to its peers.
        lock.unlock();
        w.inbox.Wait(w.host->socket, waitMs);
        lock.lock();
        ServeOnce(w);
    }
    DropSilentPeers(w);
    // Busy: the next service waits for the datagrams of a moment, so that every walk over the peers
    // carries many. Meanwhile other threads send to these peers through the host themselves. A backlog
    // is served at once.
    const bool backlog = w.host->totalReceivedPackets - received >= kBacklogDatagrams;
    const auto gather = std::min(std::chrono::microseconds(m_options.gatherUs),
                                 std::chrono::microseconds(std::chrono::milliseconds(waitMs)));
    if (busy && !backlog && gather.count() > 0) {
        lock.unlock();
        std::this_thread::sleep_until(start + gather);
    }
}

bool RealtimeServer::ServeOnce(Worker& w) {
    bool busy = w.inbox.Pending();
    DeliverInbox(w);
    ENetEvent ev;
    const int served = enet_host_service(w.host, &ev, 0);
    w.window->Grow();
    if (served > 0) {
        busy = true;
        do {
            switch (ev.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    OnConnect(w, ev.peer);
                    break;
                case ENET_EVENT_TYPE_RECEIVE: {
                    auto* id = static_cast<SessionId*>(ev.peer->data);
                    auto it = id ? w.sessions.find(*id) : w.sessions.end();
                    if (it != w.sessions.end())
                        OnReceive(w, it->second,
                                  std::span<const uint8_t>(ev.packet->data, ev.packet->dataLength),
                                  ev.channelID);
                    enet_packet_destroy(ev.packet);
                    break;
                }
                case ENET_EVENT_TYPE_DISCONNECT: {
                    auto* id = static_cast<SessionId*>(ev.peer->data);
                    auto it = id ? w.sessions.find(*id) : w.sessions.end();
                    if (it != w.sessions.end()) OnDisconnect(w, it->second);
                    break;
                }
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        } while (enet_host_check_events(w.host, &ev) > 0);
    }
    DeliverInbox(w);
    enet_host_flush(w.host);
    w.bytesIn.store(w.host->totalReceivedData, std::memory_order_relaxed);
    w.bytesOut.store(w.host->totalSentData, std::memory_order_relaxed);
    return busy;
}

void RealtimeServer::DeliverInbox(Worker& w, bool lent) {
    if (!w.inbox.Pending()) return;
    w.inbox.Take(w.taken, w.takenBytes);
    for (const WorkerInbox::Item& item : w.taken) {
        auto it = w.sessions.find(item.to);
        if (it == w.sessions.end() || it->second.kicked) continue;
        const bool stream = item.delivery == Delivery::Stream;
        ENetPacket* packet = enet_packet_create(w.takenBytes.data() + item.offset, item.size,
                                                stream ? 0 : ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(it->second.peer, stream ? kChannelStream : kChannelReliable, packet) != 0)
            enet_packet_destroy(packet);
        else if (lent)
            FlushPeer(w.host, it->second.peer);
    }
}

// ENet backs off its resends exponentially, so its own time-out fires well after the configured one.
// Whoever has sent nothing at all (ENet pings twice a second) for the time-out is gone.
void RealtimeServer::DropSilentPeers(Worker& w) {
    auto now = std::chrono::steady_clock::now();
    if (now - w.lastSilenceCheck < std::chrono::milliseconds(100)) return;
    w.lastSilenceCheck = now;
    w.window->Shrink();
    enet_uint32 t = enet_time_get();
    std::vector<SessionId> silent;
    for (auto& [id, s] : w.sessions)
        if (s.peer->state == ENET_PEER_STATE_CONNECTED &&
            ENET_TIME_DIFFERENCE(t, s.peer->lastReceiveTime) >= m_options.disconnectTimeoutMs)
            silent.push_back(id);
    for (SessionId id : silent) {
        Session& s = w.sessions[id];
        spdlog::info("peer {} (session {}) timed out", s.address, id);
        ENetPeer* peer = s.peer;
        OnDisconnect(w, s);
        enet_peer_reset(peer);
    }
}

void RealtimeServer::StatusLine() {
    auto now = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(now - m_lastStatus).count();
    uint64_t messages = 0, refusedFull = 0;
    uint32_t in = 0, out = 0;
    for (auto& w : m_workers) {
        messages += w->messages.exchange(0, std::memory_order_relaxed);
        refusedFull += w->refusedFull.exchange(0, std::memory_order_relaxed);
        in += w->bytesIn.load(std::memory_order_relaxed);
        out += w->bytesOut.load(std::memory_order_relaxed);
    }
    // What the sockets carried since the last line, ENet's headers and resends included (the
    // counters wrap at 4 GiB; the difference does not).
    const uint32_t bytesIn = in - m_bytesIn, bytesOut = out - m_bytesOut;
    m_bytesIn = in;
    m_bytesOut = out;
    spdlog::info(
        "status: {} rooms, {} clients, {:.1f} messages/s, {} refused as full, {} bytes in, {} bytes out",
        RoomCount(), ClientCount(), seconds > 0 ? messages / seconds : 0.0, refusedFull, bytesIn, bytesOut);
    m_lastStatus = now;
}

void RealtimeServer::Shutdown(int flushMs) {
    if (m_workers.empty()) return;
    m_stopWorkers = true;
    for (auto& w : m_workers)
        if (w->thread.joinable()) w->thread.join();
    size_t pending = 0;
    for (auto& w : m_workers) {
        w->window->OpenFully();
        for (auto& [id, s] : w->sessions)
            enet_peer_disconnect(s.peer, static_cast<uint32_t>(KickReason::ServerShutdown));
        enet_host_flush(w->host);
        pending += w->sessions.size();
    }
    // Wait for the goodbyes to be acknowledged, but not for clients that no longer answer.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(flushMs);
    ENetEvent ev;
    while (pending > 0 && std::chrono::steady_clock::now() < until) {
        bool any = false;
        for (auto& w : m_workers) {
            while (pending > 0 && enet_host_service(w->host, &ev, 0) > 0) {
                any = true;
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
                if (ev.type == ENET_EVENT_TYPE_DISCONNECT) --pending;
            }
        }
        if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    spdlog::info("billiards-realtime stopped");
}

void RealtimeServer::Send(std::span<const SessionId> to, std::span<const uint8_t> bytes, Delivery delivery) {
    const bool stream = delivery == Delivery::Stream;
    const uint8_t channel = stream ? kChannelStream : kChannelReliable;
    const enet_uint32 flags = stream ? 0 : ENET_PACKET_FLAG_RELIABLE;
    const void* here = t_worker;
    // One packet shared by the receivers on this thread; ENet frees it after the last one has sent it.
    // Receivers on other threads get the bytes, and their thread makes the packet.
    ENetPacket* local = nullptr;
    for (SessionId id : to) {
        Worker& w = WorkerOf(id);
        if (&w != here) {
            // A thread that is not serving (asleep, or letting datagrams gather) lends its host, so the
            // message goes out now instead of after a wake-up; a busy one finds it in its inbox. Never
            // waiting for a host while a room is held keeps the locks free of cycles.
            std::unique_lock hostLock(w.lock, std::try_to_lock);
            if (!hostLock.owns_lock()) {
                w.inbox.Push(id, bytes, delivery);
                continue;
            }
            DeliverInbox(w, true);
            auto it = w.sessions.find(id);
            if (it == w.sessions.end() || it->second.kicked) continue;
            ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
            if (enet_peer_send(it->second.peer, channel, packet) != 0)
                enet_packet_destroy(packet);
            else
                FlushPeer(w.host, it->second.peer);
            continue;
        }
        auto it = w.sessions.find(id);
        if (it == w.sessions.end() || it->second.kicked) continue;
        if (!local) {
            DeliverInbox(w);
            local = enet_packet_create(bytes.data(), bytes.size(), flags);
        }
        enet_peer_send(it->second.peer, channel, local);
    }
    if (local && local->referenceCount == 0) enet_packet_destroy(local);
}

void RealtimeServer::Reply(Session& s, const ServerMessage& m) {
    thread_local std::vector<uint8_t> bytes;  // Send is done with them when it returns
    EncodeInto(m, bytes);
    Send(std::span<const SessionId>(&s.id, 1), bytes, Delivery::Reliable);
}

void RealtimeServer::OnConnect(Worker& w, ENetPeer* peer) {
    // The cap on clients and the one per address hold over all hosts.
    bool refused = m_clients.fetch_add(1) >= static_cast<int>(m_options.maxClients);
    if (!refused) {
        std::lock_guard lock(m_addressLock);
        size_t& n = m_perAddress[peer->address.host];
        refused = n >= std::max<size_t>(1, m_options.maxPerAddress);
        if (!refused) ++n;
    }
    if (refused) {
        --m_clients;
        peer->data = nullptr;
        enet_peer_disconnect(peer, static_cast<uint32_t>(KickReason::ServerFull));
        w.refusedFull.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    SessionId id = static_cast<SessionId>(w.nextSerial++ * m_workers.size() + w.index);
    Session& s = w.sessions[id];
    s.id = id;
    s.peer = peer;
    s.address = PeerAddress(peer);
    s.host = peer->address.host;
    peer->data = &s.id;
    enet_peer_timeout(peer, 0, m_options.disconnectTimeoutMs, m_options.disconnectTimeoutMs);
    // ENet's throttle also caps reliable data in flight; one jittery round trip then stalls a whole room's
    // stream behind a one-packet window. The traffic of a match is small, so keep the window open. ENet
    // passes the setting to the client, so its sending side is configured too.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                 ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
    spdlog::debug("peer {} connected (session {})", s.address, id);
}

void RealtimeServer::OnDisconnect(Worker& w, Session& s) {
    {
        std::lock_guard lobby(m_lobby);
        LeaveRoom(s, false);
        if (s.hello) m_directory.AddClient(s.version, -1);
    }
    {
        std::lock_guard lock(m_addressLock);
        auto it = m_perAddress.find(s.host);
        if (it != m_perAddress.end() && --it->second == 0) m_perAddress.erase(it);
    }
    --m_clients;
    spdlog::debug("peer {} disconnected (session {})", s.address, s.id);
    s.peer->data = nullptr;
    w.sessions.erase(s.id);
}

void RealtimeServer::Kick(Session& s, KickReason reason, const std::string& why) {
    spdlog::warn("peer {} (session {}): {}; disconnecting it", s.address, s.id, why);
    {
        std::lock_guard lobby(m_lobby);
        LeaveRoom(s, false);
    }
    s.kicked = true;
    enet_peer_disconnect(s.peer, static_cast<uint32_t>(reason));
}

void RealtimeServer::OnReceive(Worker& w, Session& s, std::span<const uint8_t> bytes, uint8_t channel) {
    if (s.kicked) return;
    w.messages.fetch_add(1, std::memory_order_relaxed);
    if (!DecodeClient(bytes, w.incoming, w.decodeError)) {
        Kick(s, KickReason::Malformed,
             fmt::format("malformed message ({} bytes on channel {}): {}", bytes.size(), channel,
                         w.decodeError));
        return;
    }
    Handle(s, w.incoming);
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
        uint32_t clients = 0;
        {
            std::lock_guard lobby(m_lobby);
            m_directory.AddClient(s.version, +1);
            clients = static_cast<uint32_t>(m_directory.ClientCount(s.version));
        }
        spdlog::debug("session {} is \"{}\"", s.id, Printable(s.version));
        Reply(s, Welcome{s.protocol, m_options.region, clients});
        return;
    }
    if (!s.hello) {
        Kick(s, KickReason::Malformed, "operation before hello");
        return;
    }
    if (std::holds_alternative<JoinRandom>(msg)) {
        std::lock_guard lobby(m_lobby);
        if (s.room) return Reply(s, JoinRandomFailed{FailReason::AlreadyInRoom});
        SharedRoom* room = OpenRoomFor(s);
        if (!room) return Reply(s, JoinRandomFailed{FailReason::NoOpenRoom});
        return JoinRoom(s, *room, false);
    }
    if (auto* m = std::get_if<CreateRoom>(&msg)) {
        std::lock_guard lobby(m_lobby);
        if (s.room) return Reply(s, CreateRoomFailed{FailReason::AlreadyInRoom});
        return JoinRoom(s, NewRoom(s, *m), true);
    }
    if (auto* m = std::get_if<JoinRandomOrCreate>(&msg)) {
        if (s.protocol < kJoinRandomOrCreateSince) {
            Kick(s, KickReason::Malformed, "join-or-create on an older protocol");
            return;
        }
        std::lock_guard lobby(m_lobby);
        if (s.room) return Reply(s, CreateRoomFailed{FailReason::AlreadyInRoom});
        // Clients that cannot follow a GoToNode meet on this node only.
        if (m_directory.SpansNodes() && s.protocol >= kGoToNodeSince)
            return JoinOrCreateAcrossNodes(s, m->options);
        // Looking and creating in one step: whoever asks next finds this room.
        if (SharedRoom* room = OpenRoomFor(s)) return JoinRoom(s, *room, false);
        return JoinRoom(s, NewRoom(s, m->options), true);
    }
    if (auto* m = std::get_if<engine::net::proto::JoinRoom>(&msg)) {
        std::lock_guard lobby(m_lobby);
        if (s.room) return Reply(s, JoinRoomFailed{FailReason::AlreadyInRoom});
        auto it = m_rooms.find(m->name);
        // Rooms of another version string do not exist for this client.
        if (it == m_rooms.end() || it->second->room->Version() != s.version)
            return Reply(s, JoinRoomFailed{FailReason::NotFound});
        if (auto why = it->second->room->JoinRefusal()) return Reply(s, JoinRoomFailed{*why});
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
    std::optional<RefuseReason> refused;
    if (std::holds_alternative<engine::net::proto::LeaveRoom>(msg)) {
        std::lock_guard lobby(m_lobby);
        LeaveRoom(s, true);
        return;
    } else if (auto* m = std::get_if<SetRoomFlags>(&msg)) {
        // The listing changes with the flags: lobby first, as everywhere.
        std::lock_guard lobby(m_lobby);
        std::lock_guard lock(s.room->lock);
        Room& room = *s.room->room;
        refused = room.SetFlags(s.id, *m);
        if (!refused) Publish(room);
    } else {
        std::lock_guard lock(s.room->lock);
        Room& room = *s.room->room;
        if (auto* rpc = std::get_if<Rpc>(&msg)) {
            refused = room.Relay(s.id, *rpc);
        } else if (auto* made = std::get_if<engine::net::proto::Instantiate>(&msg)) {
            refused = room.Instantiate(s.id, *made);
        } else if (auto* transfer = std::get_if<TransferOwnership>(&msg)) {
            refused = room.Transfer(s.id, *transfer);
        } else if (std::holds_alternative<engine::net::proto::DestroyAll>(msg)) {
            refused = room.DestroyAll(s.id);
        } else if (auto* stream = std::get_if<engine::net::proto::Stream>(&msg)) {
            // A record racing an ownership change is normal: drop it quietly.
            room.Stream(s.id, *stream);
        }
    }
    if (refused) {
        spdlog::debug("session {}: {} refused ({})", s.id, TypeName(op), static_cast<int>(*refused));
        Reply(s, Refused{op, *refused});
    }
}

RealtimeServer::SharedRoom* RealtimeServer::OpenRoomFor(const Session& s) {
    auto name = m_directory.FindOpenRoom(s.version);
    auto it = name ? m_rooms.find(*name) : m_rooms.end();
    if (it == m_rooms.end() || it->second->room->JoinRefusal()) return nullptr;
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
        if (it != m_rooms.end() && !it->second->room->JoinRefusal()) return JoinRoom(s, *it->second, false);
        // Gone meanwhile: a room of its own, offered again.
        return JoinOrCreateAcrossNodes(s, options);
    }
    JoinRoom(s, NewRoom(s, options, name), true);
}

RealtimeServer::SharedRoom& RealtimeServer::NewRoom(Session& s, const CreateRoom& options, std::string name) {
    if (name.empty()) name = NewRoomName();
    auto shared = std::make_unique<SharedRoom>();
    shared->room = std::make_unique<Room>(name, s.version, options, *this, m_options.roomLimits);
    SharedRoom& r = *shared;
    m_rooms[name] = std::move(shared);
    spdlog::debug("session {} created room {}", s.id, name);
    return r;
}

void RealtimeServer::JoinRoom(Session& s, SharedRoom& shared, bool created) {
    s.room = &shared;
    int actor = 0;
    {
        // The joiner hears of the objects made so far, which members make without the lobby lock.
        std::lock_guard lock(shared.lock);
        actor = shared.room->Join(s.id, created);
    }
    spdlog::debug("session {} joined room {} as actor {}", s.id, shared.room->Name(), actor);
    Publish(*shared.room);
}

void RealtimeServer::LeaveRoom(Session& s, bool confirm) {
    if (!s.room) return;
    SharedRoom* shared = s.room;
    s.room = nullptr;
    bool empty = false;
    {
        std::lock_guard lock(shared->lock);
        shared->room->Leave(s.id, confirm);
        empty = shared->room->Empty();
    }
    if (empty) {
        std::string name = shared->room->Name();  // the room (and its name) goes with the erase
        m_directory.Remove(name);
        m_rooms.erase(name);
        m_trimDue = true;
    } else {
        Publish(*shared->room);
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
