#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backend/realtime/matchmaking_directory.h"
#include "backend/realtime/outbox.h"
#include "backend/realtime/peer_window.h"
#include "backend/realtime/room.h"
#include "backend/realtime/worker_inbox.h"
#include "engine/net/protocol.h"

struct _ENetHost;
struct _ENetPeer;

namespace backend::realtime {

struct ServerOptions {
    uint16_t port = 5055;     // 0: any free port (see Port())
    std::string bindAddress;  // empty: all interfaces
    std::string region = "local";
    uint32_t disconnectTimeoutMs = 10000;
    size_t maxClients = 4000;
    // Connections one address may hold, half-open ones included: a flood from one socket leaves the
    // rest of the host to everyone else.
    size_t maxPerAddress = 32;
    RoomLimits roomLimits;
    int statusIntervalSeconds = 60;
    // Service threads, each with its own ENet host on the port; the caller of Poll() serves the first.
    int threads = 1;
    // After a service that found work, a thread lets its socket gather datagrams until this long after
    // that service began, so that one service, and ENet's walk over the peers with it, carries many
    // records. 0: serve again at once.
    int gatherUs = 1000;
};

// billiards-realtime: the ENet hosts of its service threads, the sessions of their peers, the rooms
// grouped by version string.
//
// Threads: a peer stays on the thread whose socket the kernel gave its datagrams to, and its session
// with it; whatever a session asks is handled on that thread. A room is shared by its members'
// threads under its own lock, so its messages keep one order; what it sends to a member on another
// thread goes out through that thread's host when the thread is not serving, else through its
// inbox. Finding, creating, joining and leaving rooms, the directory and the room list take one lobby
// lock, so two players asking at once still meet.
class RealtimeServer : public Outbox {
public:
    RealtimeServer(ServerOptions options, MatchmakingDirectory& directory);
    ~RealtimeServer() override;

    // Binds the port and starts the service threads past the first.
    bool Start();
    uint16_t Port() const { return m_port; }
    int Threads() const { return static_cast<int>(m_workers.size()); }
    // Serves the first thread's events for up to waitMs, sends what they produced, prints the status
    // line when due.
    void Poll(int waitMs);
    // Stops the other threads, tells every client that the server is going away and flushes for up to
    // flushMs.
    void Shutdown(int flushMs = 300);

    int ClientCount() const { return m_clients.load(); }
    int RoomCount() const;

private:
    struct SharedRoom {
        std::mutex lock;
        std::unique_ptr<Room> room;
    };
    struct Session {
        SessionId id = 0;
        _ENetPeer* peer = nullptr;
        std::string address;
        uint32_t host = 0;  // the IPv4 address, for the cap per address
        bool hello = false;
        uint16_t protocol = 0;
        bool kicked = false;
        std::string version;
        SharedRoom* room = nullptr;
    };
    // One service thread: its host, the sessions of its peers, what other threads send them. The
    // thread holds its lock while it serves; another thread may take it only without waiting.
    struct Worker {
        std::mutex lock;  // host and sessions
        size_t index = 0;
        _ENetHost* host = nullptr;
        std::unique_ptr<PeerWindow> window;  // of host
        std::map<SessionId, Session> sessions;
        SessionId nextSerial = 1;
        WorkerInbox inbox;
        std::vector<WorkerInbox::Item> taken;  // the inbox's last contents, kept for their memory
        std::vector<uint8_t> takenBytes;
        // The message being handled, kept so that its strings and vectors serve the next one.
        proto::ClientMessage incoming;
        std::string decodeError;
        std::thread thread;
        std::chrono::steady_clock::time_point lastSilenceCheck;
        // For the status line, read by the first thread.
        std::atomic<uint64_t> messages{0};
        std::atomic<uint64_t> refusedFull{0};
        std::atomic<uint32_t> bytesIn{0}, bytesOut{0};  // the host's UDP counters
    };

    // Rooms call it on the thread that handles their member's message, under the room's lock.
    void Send(std::span<const SessionId> to, std::span<const uint8_t> bytes, Delivery delivery) override;
    void Reply(Session& s, const proto::ServerMessage& m);
    Worker& WorkerOf(SessionId id) { return *m_workers[id % m_workers.size()]; }
    // What the thread's inbox holds, handed to its peers; first, so that it keeps its place before
    // anything the thread sends itself.
    // Another thread that lent the host sends each message at once, and walks no other peer.
    void DeliverInbox(Worker& w, bool lent = false);
    void Serve(Worker& w, int waitMs);
    void OnConnect(Worker& w, _ENetPeer* peer);
    bool ServeOnce(Worker& w);
    void OnReceive(Worker& w, Session& s, std::span<const uint8_t> bytes, uint8_t channel);
    void OnDisconnect(Worker& w, Session& s);
    void Kick(Session& s, proto::KickReason reason, const std::string& why);
    // The lobby lock is held by the callers of the functions down to Publish.
    void LeaveRoom(Session& s, bool confirm);
    void JoinRoom(Session& s, SharedRoom& room, bool created);
    SharedRoom& NewRoom(Session& s, const proto::CreateRoom& options, std::string name = "");
    // Join-or-create when the directory spans several nodes: the client may be sent to another one.
    void JoinOrCreateAcrossNodes(Session& s, const proto::CreateRoom& options);
    // The open room of the session's version that waited longest, if there is one on this node.
    SharedRoom* OpenRoomFor(const Session& s);
    void Publish(Room& room);
    void Handle(Session& s, proto::ClientMessage& m);
    void HandleInRoom(Session& s, proto::ClientMessage& m);
    std::string NewRoomName();
    void StatusLine();
    void DropSilentPeers(Worker& w);

    ServerOptions m_options;
    MatchmakingDirectory& m_directory;
    uint16_t m_port = 0;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::atomic<bool> m_stopWorkers{false};
    std::atomic<int> m_clients{0};
    std::mutex m_addressLock;
    std::map<uint32_t, size_t> m_perAddress;  // connected sessions by IPv4 address, over all hosts

    mutable std::mutex m_lobby;  // m_rooms, the directory, room names, membership
    std::map<std::string, std::unique_ptr<SharedRoom>> m_rooms;
    uint64_t m_roomCounter = 0;
    std::mt19937 m_random{std::random_device{}()};

    std::chrono::steady_clock::time_point m_lastStatus;
    uint32_t m_bytesIn = 0, m_bytesOut = 0;  // the hosts' counters at the last status line
    std::atomic<bool> m_trimDue{false};      // rooms closed: hand their memory back to the system
    std::chrono::steady_clock::time_point m_lastTrim;
    std::chrono::steady_clock::time_point m_lastHeartbeat;
};

}  // namespace backend::realtime
