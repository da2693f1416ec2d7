#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/realtime/matchmaking_directory.h"
#include "backend/realtime/outbox.h"
#include "engine/net/protocol.h"

namespace backend::realtime {

namespace proto = engine::net::proto;

// One room: its members with their actor numbers, the master client, the networked objects created in
// it and who owns what. The sender of every message is the session the server received it from, so a
// member can only ever speak as itself.
// What one room may hold: the game creates one player object per seat with a few short values.
struct RoomLimits {
    size_t objectsPerActor = 8;
    size_t valueBytesPerObject = 2048;
    size_t valueBytesPerRoom = 8192;
};

class Room {
public:
    Room(std::string name, std::string version, const proto::CreateRoom& options, Outbox& outbox,
         RoomLimits limits = {});

    const std::string& Name() const { return m_name; }
    const std::string& Version() const { return m_version; }
    bool Empty() const { return m_members.empty(); }
    int PlayerCount() const { return static_cast<int>(m_members.size()); }
    int Master() const { return m_master; }
    bool Open() const { return m_open; }
    bool Full() const { return m_members.size() >= m_maxPlayers; }
    RoomListing Listing() const;
    std::optional<int> ActorOf(SessionId session) const;

    // Why a newcomer cannot join, if it cannot.
    std::optional<proto::FailReason> JoinRefusal() const;
    // Adds the session (the caller checked JoinRefusal) and tells everyone; returns its actor number.
    int Join(SessionId session, bool created);
    // Removes the session; the next player becomes master when the master leaves.
    void Leave(SessionId session, bool confirm);

    std::optional<proto::RefuseReason> SetFlags(SessionId from, const proto::SetRoomFlags& m);
    std::optional<proto::RefuseReason> Relay(SessionId from, proto::Rpc& m);
    std::optional<proto::RefuseReason> Instantiate(SessionId from, proto::Instantiate& m);
    std::optional<proto::RefuseReason> Transfer(SessionId from, const proto::TransferOwnership& m);
    std::optional<proto::RefuseReason> DestroyAll(SessionId from);
    // Stream records from anyone but the object's controller are dropped (returns false).
    bool Stream(SessionId from, proto::Stream& m);

    int Controller(uint32_t viewId) const;

private:
    struct Member {
        int actor;
        SessionId session;
    };

    int Owner(uint32_t viewId) const;
    bool IsMember(int actor) const;
    void Broadcast(const proto::ServerMessage& m, std::optional<SessionId> except = std::nullopt);
    void SendTo(SessionId session, const proto::ServerMessage& m);

    std::string m_name;
    std::string m_version;
    size_t m_maxPlayers;
    bool m_open;
    bool m_visible;
    Outbox& m_outbox;

    std::vector<Member> m_members;  // ascending actor numbers
    int m_nextActor = 1;
    int m_master = 0;
    std::vector<proto::ObjectRecord> m_objects;  // creation order, replayed to later joiners
    RoomLimits m_limits;
    size_t m_valueBytes = 0;           // creation values of m_objects
    std::map<uint32_t, int> m_owners;  // explicit transfers
};

}  // namespace backend::realtime
