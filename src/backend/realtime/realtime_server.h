#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "backend/realtime/matchmaking_directory.h"
#include "backend/realtime/outbox.h"
#include "backend/realtime/room.h"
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
};

// billiards-realtime: one ENet host, the sessions of its peers, the rooms grouped by version string.
// Single-threaded: Poll() does all the work.
class RealtimeServer : public Outbox {
public:
    RealtimeServer(ServerOptions options, MatchmakingDirectory& directory);
    ~RealtimeServer() override;

    bool Start();
    uint16_t Port() const { return m_port; }
    // Serves events for up to waitMs, sends what they produced, prints the status line when due.
    void Poll(int waitMs);
    // Tells every client that the server is going away and flushes for up to flushMs.
    void Shutdown(int flushMs = 300);

    int ClientCount() const { return static_cast<int>(m_sessions.size()); }
    int RoomCount() const { return static_cast<int>(m_rooms.size()); }

private:
    struct Session {
        SessionId id = 0;
        _ENetPeer* peer = nullptr;
        std::string address;
        bool hello = false;
        uint16_t protocol = 0;
        bool kicked = false;
        std::string version;
        Room* room = nullptr;
    };

    void Send(std::span<const SessionId> to, std::span<const uint8_t> bytes, Delivery delivery) override;
    void Reply(Session& s, const proto::ServerMessage& m);
    void OnConnect(_ENetPeer* peer);
    void OnReceive(Session& s, std::span<const uint8_t> bytes, uint8_t channel);
    void OnDisconnect(Session& s);
    void Kick(Session& s, proto::KickReason reason, const std::string& why);
    void LeaveRoom(Session& s, bool confirm);
    void JoinRoom(Session& s, Room& room, bool created);
    Room& NewRoom(Session& s, const proto::CreateRoom& options, std::string name = "");
    // Join-or-create when the directory spans several nodes: the client may be sent to another one.
    void JoinOrCreateAcrossNodes(Session& s, const proto::CreateRoom& options);
    // The open room of the session's version that waited longest, if there is one on this node.
    Room* OpenRoomFor(const Session& s);
    void Publish(Room& room);
    void Handle(Session& s, proto::ClientMessage& m);
    void HandleInRoom(Session& s, proto::ClientMessage& m);
    std::string NewRoomName();
    void StatusLine();
    void DropSilentPeers();

    ServerOptions m_options;
    MatchmakingDirectory& m_directory;
    _ENetHost* m_host = nullptr;
    uint16_t m_port = 0;

    std::map<SessionId, Session> m_sessions;
    SessionId m_nextSession = 1;
    std::map<std::string, std::unique_ptr<Room>> m_rooms;
    uint64_t m_roomCounter = 0;
    std::mt19937 m_random{std::random_device{}()};

    uint64_t m_messages = 0;  // since the last status line
    uint64_t m_refusedFull = 0;
    uint32_t m_bytesIn = 0, m_bytesOut = 0;  // the host's UDP counters at the last status line
    std::chrono::steady_clock::time_point m_lastStatus;
    std::chrono::steady_clock::time_point m_lastSilenceCheck;
    bool m_trimDue = false;  // rooms closed: hand their memory back to the system
    std::chrono::steady_clock::time_point m_lastTrim;
    std::chrono::steady_clock::time_point m_lastHeartbeat;
};

}  // namespace backend::realtime
