/*
 * Keeps the state of one game room and turns its members' requests into messages for the others. A
 * request names its sender by session; the room maps that to an actor number, checks it against
 * membership, mastership and limits, and answers with a refusal or changes its state and
 * broadcasts the result through the outbox. Members stay in join order, which decides who becomes
 * master next. Objects and ownership entries outlive the member behind them, so a later joiner
 * gets them in its snapshot. Nothing here locks: calls on one room must be serialized by the
 * caller.
 */
#include "backend/realtime/room.h"

#include <algorithm>

namespace backend::realtime {

using namespace engine::net::proto;

namespace {

// The bytes creation values keep in the room, with a little for each value's own record.
size_t ValueBytes(const engine::net::NetValues& values) {
    // A 5-byte string plus a value that is neither string nor byte vector counts 16 + 5 + 16 = 37.
    size_t n = 0;
    for (const auto& v : values) {
        n += 16;
        if (auto* s = std::get_if<std::string>(&v)) n += s->size();
        if (auto* b = std::get_if<std::vector<uint8_t>>(&v)) n += b->size();
    }
    return n;
}

}  // namespace

// The outbox is held by reference and must outlive the room.
Room::Room(std::string name, std::string version, const CreateRoom& options, Outbox& outbox,
           RoomLimits limits)
    : m_name(std::move(name)),
      m_version(std::move(version)),
      m_maxPlayers(options.maxPlayers),
      m_open(options.open),
      m_visible(options.visible),
      m_outbox(outbox),
      m_limits(limits) {}

RoomListing Room::Listing() const {
    return RoomListing{m_name, m_version, PlayerCount(), static_cast<int>(m_maxPlayers), m_open, m_visible};
}

// Callers compare the result directly with m_master: an empty optional equals no number, so a
// non-member fails the master check even while m_master is 0.
std::optional<int> Room::ActorOf(SessionId session) const {
    for (const auto& m : m_members)
        if (m.session == session) return m.actor;
    return std::nullopt;
}

bool Room::IsMember(int actor) const {
    return std::any_of(m_members.begin(), m_members.end(), [&](const Member& m) { return m.actor == actor; });
}

// The receivers and the bytes of a message, kept per thread: rooms are served on several threads,
// and a relayed record then allocates nothing here. The outbox is done with both when Send returns.
namespace {
thread_local std::vector<SessionId> t_to;
thread_local std::vector<uint8_t> t_bytes;

// A joiner's snapshot of a room may take megabytes; kept, they would stay with the thread for good.
constexpr size_t kKeptBytes = 64 << 10;

void SendKept(Outbox& outbox, std::span<const SessionId> to, Delivery delivery) {
    outbox.Send(to, t_bytes, delivery);
    // Swapping with an empty vector releases the memory; clear() would keep the capacity.
    if (t_bytes.capacity() > kKeptBytes) std::vector<uint8_t>().swap(t_bytes);
}
}  // namespace

void Room::Broadcast(const ServerMessage& m, std::optional<SessionId> except) {
    t_to.clear();
    for (const auto& member : m_members)
        if (member.session != except) t_to.push_back(member.session);
    if (t_to.empty()) return;
    // Encoded once, after the check for receivers; all of them share the same bytes.
    EncodeInto(m, t_bytes);
    bool stream = std::holds_alternative<StreamRelay>(m);
    SendKept(m_outbox, t_to, stream ? Delivery::Stream : Delivery::Reliable);
}

void Room::SendTo(SessionId session, const ServerMessage& m) {
    EncodeInto(m, t_bytes);
    SendKept(m_outbox, std::span<const SessionId>(&session, 1), Delivery::Reliable);
}

// Join does not check this itself, so ask first. A room both closed and full reports Closed, and
// visibility plays no part: a hidden room can still be joined.
std::optional<FailReason> Room::JoinRefusal() const {
    if (!m_open) return FailReason::Closed;
    if (Full()) return FailReason::Full;
    return std::nullopt;
}

int Room::Join(SessionId session, bool created) {
    int actor = m_nextActor++;
    // Added before the snapshot is built, so the joiner finds itself in the player list, and as
    // master if the room had none.
    m_members.push_back(Member{actor, session});
    if (m_master == 0) m_master = actor;

    JoinedRoom joined;
    joined.created = created;
    joined.name = m_name;
    joined.actor = actor;
    joined.master = m_master;
    joined.maxPlayers = static_cast<uint8_t>(m_maxPlayers);
    joined.open = m_open;
    joined.visible = m_visible;
    for (const auto& m : m_members) joined.players.push_back(m.actor);
    joined.objects = m_objects;
    joined.owners.assign(m_owners.begin(), m_owners.end());
    SendTo(session, joined);
    Broadcast(PlayerEntered{actor}, session);
    return actor;
}

void Room::Leave(SessionId session, bool confirm) {
    auto it = std::find_if(m_members.begin(), m_members.end(),
                           [&](const Member& m) { return m.session == session; });
    if (it == m_members.end()) return;
    int actor = it->actor;
    m_members.erase(it);
    // The longest-standing remaining member takes over: with actors 1, 2, 3 and master 1 leaving,
    // 2 becomes master. 0 means no master.
    if (m_master == actor) m_master = m_members.empty() ? 0 : m_members.front().actor;
    // Objects and ownership of a leaver stay: its objects fall to the master's control.
    Broadcast(PlayerLeft{actor, m_master});
    if (confirm) SendTo(session, LeftRoom{});
}

std::optional<RefuseReason> Room::SetFlags(SessionId from, const SetRoomFlags& m) {
    if (ActorOf(from) != m_master) return RefuseReason::NotMaster;
    m_open = m.open;
    m_visible = m.visible;
    Broadcast(RoomFlagsChanged{m_open, m_visible});
    return std::nullopt;
}

std::optional<RefuseReason> Room::Relay(SessionId from, Rpc& m) {
    auto actor = ActorOf(from);
    if (!actor) return RefuseReason::NotInRoom;
    // The call's method and values are lent to the relay and given back, so that the message they were
    // read into keeps its memory for the next call.
    ServerMessage out{std::in_place_type<RpcRelay>, *actor, m.viewId};
    auto& relay = std::get<RpcRelay>(out);
    relay.method.swap(m.method);
    relay.args.swap(m.args);
    // Any target other than Others sends the call back to its sender too.
    Broadcast(out, m.target == RpcTarget::Others ? std::optional<SessionId>(from) : std::nullopt);
    relay.method.swap(m.method);
    relay.args.swap(m.args);
    return std::nullopt;
}

std::optional<RefuseReason> Room::Instantiate(SessionId from, proto::Instantiate& m) {
    auto actor = ActorOf(from);
    if (!actor) return RefuseReason::NotInRoom;
    // A member creates objects only in its own block of view ids.
    if (m.viewId / kViewIdsPerActor != static_cast<uint32_t>(*actor) || m.viewId % kViewIdsPerActor == 0)
        return RefuseReason::BadViewId;
    if (std::any_of(m_objects.begin(), m_objects.end(),
                    [&](const ObjectRecord& o) { return o.viewId == m.viewId; }))
        return RefuseReason::BadViewId;
    if (m_objects.size() >= kMaxObjectsPerRoom) return RefuseReason::TooManyObjects;
    const size_t mine = static_cast<size_t>(std::count_if(
        m_objects.begin(), m_objects.end(), [&](const ObjectRecord& o) { return o.creator == *actor; }));
    // The limits are checked before anything is moved or counted, so a refused request leaves room
    // and message unchanged.
    const size_t bytes = ValueBytes(m.values) + m.prefab.size();
    if (mine >= m_limits.objectsPerActor || bytes > m_limits.valueBytesPerObject ||
        m_valueBytes + bytes > m_limits.valueBytesPerRoom)
        return RefuseReason::TooManyObjects;
    m_valueBytes += bytes;
    ObjectRecord record{m.viewId, *actor, std::move(m.prefab), std::move(m.values)};
    // The room keeps a copy and the broadcast takes the original; the creator is not told, as it
    // asked for the object.
    m_objects.push_back(record);
    Broadcast(Instantiated{std::move(record)}, from);
    return std::nullopt;
}

int Room::Owner(uint32_t viewId) const {
    // An ownership entry overrides the creator even when it holds 0, which Controller then
    // resolves to the master.
    if (auto it = m_owners.find(viewId); it != m_owners.end()) return it->second;
    for (const auto& o : m_objects)
        if (o.viewId == viewId) return o.creator;
    return 0;
}

// Falls back to the master when the owner has left or there is none, so an object keeps a
// controller while the room has members.
int Room::Controller(uint32_t viewId) const {
    int owner = Owner(viewId);
    return owner != 0 && IsMember(owner) ? owner : m_master;
}

std::optional<RefuseReason> Room::Transfer(SessionId from, const TransferOwnership& m) {
    auto actor = ActorOf(from);
    if (!actor) return RefuseReason::NotInRoom;
    if (m.owner != 0 && !IsMember(m.owner)) return RefuseReason::NotMember;
    // Ids below the first actor's block have no object record here and are accepted without one.
    bool known = m.viewId < kViewIdsPerActor ||
                 std::any_of(m_objects.begin(), m_objects.end(),
                             [&](const ObjectRecord& o) { return o.viewId == m.viewId; });
    if (!known) return RefuseReason::UnknownObject;
    // A full table still lets an existing entry change hands.
    if (m_owners.size() >= kMaxOwnerEntries && !m_owners.count(m.viewId)) return RefuseReason::TooManyObjects;
    m_owners[m.viewId] = m.owner;
    Broadcast(OwnershipChanged{m.viewId, m.owner, *actor});
    return std::nullopt;
}

std::optional<RefuseReason> Room::DestroyAll(SessionId from) {
    if (ActorOf(from) != m_master) return RefuseReason::NotMaster;
    m_objects.clear();
    m_valueBytes = 0;
    // Entries below kViewIdsPerActor survive, since those ids do not belong to the objects just
    // cleared.
    for (auto it = m_owners.begin(); it != m_owners.end();)
        it = it->first >= kViewIdsPerActor ? m_owners.erase(it) : std::next(it);
    Broadcast(DestroyedAll{m_master});
    return std::nullopt;
}

bool Room::Stream(SessionId from, proto::Stream& m) {
    auto actor = ActorOf(from);
    // Refusal is a bare false, with nothing sent: a former controller's records may still arrive
    // after a transfer.
    if (!actor || Controller(m.viewId) != *actor) return false;
    ServerMessage out{std::in_place_type<StreamRelay>, *actor, m.viewId};
    auto& relay = std::get<StreamRelay>(out);
    // Lent by swap and returned after the broadcast, as in Relay, so the message keeps its buffer.
    relay.data.swap(m.data);
    Broadcast(out, from);
    relay.data.swap(m.data);
    return true;
}

}  // namespace backend::realtime
