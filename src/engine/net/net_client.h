#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/net/net_listener.h"
#include "engine/net/net_types.h"
#include "engine/net/protocol.h"
#include "engine/net/region_table.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine::net {

// Client of billiards-realtime. All calls and all callbacks happen on the game thread: Service(),
// called once per frame, reads the network and delivers every event to the listeners and view
// handlers before it returns. Operations only queue messages; their outcome arrives as events.
class NetClient {
public:
    NetClient();
    ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    RegionTable& Regions() { return m_regions; }
    const RegionTable& Regions() const { return m_regions; }

    void AddListener(NetListener* listener);
    void RemoveListener(NetListener* listener);
    void RegisterView(uint32_t viewId, NetViewHandler* handler);
    void UnregisterView(uint32_t viewId, NetViewHandler* handler);

    // Connection. Connect returns false (and changes nothing) when already connecting or connected,
    // or when it cannot start; otherwise "connected to master" or "disconnected" follows.
    bool Connect(const ConnectSettings& settings);
    void Disconnect();
    void Service();
    // The UDP socket, for callers that wait on many clients at once (-1 when there is none); Service()
    // when it becomes readable.
    int SocketFd() const;
    // While the application is in the background a helper thread keeps the connection alive for the
    // keep-alive time; events that arrive meanwhile are delivered at the next Service().
    void SetApplicationBackground(bool background);

    ClientState State() const { return m_state; }
    bool IsConnected() const {
        return m_state != ClientState::Disconnected && m_state != ClientState::Connecting;
    }
    bool InRoom() const { return m_state == ClientState::InRoom; }
    const std::string& AppVersion() const { return m_settings.appVersion; }
    const std::string& ConnectedRegion() const { return m_region; }
    // Clients connected with the same version string, this one included, when it connected.
    int CountOfPlayers() const { return m_clientsOfVersion; }
    int RoundTripMs() const;

    // Rooms. Each returns false when it cannot be sent now (wrong state, an operation pending).
    bool JoinRandomRoom();
    bool CreateRoom(const RoomOptions& options);
    bool JoinRoom(const std::string& name);
    // Joins an open room of this version, or creates one with the options when there is none, in one
    // step on the server, so two clients asking at the same moment meet. Answered like the two
    // operations it replaces: OnJoinedRoom (after OnCreatedRoom when this client made the room), or
    // OnCreateRoomFailed.
    bool JoinRandomOrCreateRoom(const RoomOptions& options);
    bool LeaveRoom();
    bool SetRoomOpen(bool open);        // master client only
    bool SetRoomVisible(bool visible);  // master client only
    const RoomState& Room() const { return m_room; }
    int LocalActor() const { return m_actor; }
    bool IsMasterClient() const { return InRoom() && m_room.master == m_actor; }

    // Remote calls. Calls of this client arrive everywhere in the order they were made.
    bool Rpc(uint32_t viewId, std::string_view method, RpcTarget target, NetValues args = {});

    // Networked objects. Instantiate returns the new view id (0 on failure); the object exists on this
    // client at once and reaches the others (and later joiners) as OnInstantiate.
    uint32_t Instantiate(const std::string& prefab, NetValues values);
    const NetObject* FindObject(uint32_t viewId) const;
    const std::map<uint32_t, NetObject>& Objects() const { return m_objects; }
    bool DestroyAll();  // master client only
    // Owner: the actor the object was given to (its creator until transferred; 0 for a scene object
    // never transferred). The controller is the owner while the owner is in the room, else the master.
    int Owner(uint32_t viewId) const;
    int Controller(uint32_t viewId) const;
    bool IsMine(uint32_t viewId) const;
    bool TransferOwnership(uint32_t viewId, int actor);

    // Per-tick stream: how often the views this client controls are asked for their state.
    void SetSendRate(int perSecond);
    int SendRate() const { return m_sendRate; }

private:
    struct Probe {
        std::string region;
        _ENetPeer* peer = nullptr;
        int rttMs = -1;
    };
    struct Incoming {
        int kind = 0;  // 1 connect, 2 disconnect, 3 receive
        _ENetPeer* peer = nullptr;
        uint32_t data = 0;
        std::vector<uint8_t> bytes;
    };
    // An event raised by this client itself, delivered at the next Service() like the others.
    struct LocalEvent {
        DisconnectCause cause = DisconnectCause::None;
        bool leftRoom = false;
    };

    bool Send(const proto::ClientMessage& m, bool stream = false);
    void Pump(std::unique_lock<std::mutex>& lock, int waitMs);
    void HandleIncoming(Incoming& in);
    void HandleProbeAnswer(_ENetPeer* peer, int rttMs);
    void ChooseRegion();
    void CheckSilence();
    void SendHello();
    void HandleMessage(proto::ServerMessage& m);
    // A node of several sent the join-or-create to another node: reconnect there and join its room.
    void FollowToNode(const proto::GoToNode& to);
    // On the node followed to: the room is joined instead of telling the listeners of a new
    // connection; true when the Welcome was this.
    bool ArrivedAtNode();
    // The join there failed: the room went meanwhile, so ask that node afresh (once per hop).
    bool RetryAtNode();
    // The node followed to did not answer (it died before the directory dropped it): back to the
    // node that sent this client, to ask again. False when there is nothing to go back to.
    bool ReturnFromNode();
    // Moves the connection to another node; false when no peer could be started.
    bool MoveTo(uint32_t host, uint16_t port);
    void CloseConnection(DisconnectCause cause);
    void ResetRoom();
    void SerializeTick();
    void ApplyOwner(uint32_t viewId, int owner);
    uint32_t NowMs() const;
    void BackgroundLoop();
    void StopBackground();

    // A listener may add or remove listeners from inside its callback.
    template <typename F>
    void Notify(F&& f) {
        auto snapshot = m_listeners;
        for (NetListener* l : snapshot)
            if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) f(*l);
    }

    RegionTable m_regions;
    ConnectSettings m_settings;
    ClientState m_state = ClientState::Disconnected;

    _ENetHost* m_host = nullptr;
    _ENetPeer* m_peer = nullptr;
    std::vector<Probe> m_probes;
    uint32_t m_probeDeadline = 0;
    bool m_probeFull = false;  // a region refused the connection as full
    std::string m_region;
    int m_clientsOfVersion = 0;

    struct Redirect {
        std::string room;  // joined on arrival; empty when not following
        bool ask = false;  // on arrival, join-or-create afresh instead
        RoomOptions options;
        int hops = 0;
        uint32_t originHost = 0;  // the node that sent this client on, to go back to
        uint16_t originPort = 0;
    } m_redirect;
    RoomState m_room;
    int m_actor = 0;
    std::map<uint32_t, NetObject> m_objects;
    std::map<uint32_t, int> m_owners;  // explicit transfers
    uint32_t m_nextViewSlot = 1;

    std::vector<NetListener*> m_listeners;
    std::map<uint32_t, NetViewHandler*> m_views;

    int m_sendRate = 10;
    std::chrono::steady_clock::time_point m_nextTick;
    std::chrono::steady_clock::time_point m_epoch;

    // The host is touched by the game thread and, while in the background, the keep-alive thread.
    std::mutex m_hostMutex;
    std::deque<Incoming> m_inbox;
    std::deque<LocalEvent> m_local;
    std::thread m_background;
    std::atomic<bool> m_backgroundStop{false};
    bool m_backgroundExpired = false;
};

}  // namespace engine::net
