// NetClient: room operations, remote calls, networked objects and the messages that answer them.
#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/net/net_client.h"

namespace engine::net {

namespace {

bool Contains(const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

// The state moves to Joining after the send succeeds, so a failed send leaves the client free to
// try again. Joining in turn blocks the other room operations, which require Connected, until an
// answer arrives.
bool NetClient::JoinRandomRoom() {
    if (m_state != ClientState::Connected) return false;
    if (!Send(proto::JoinRandom{})) return false;
    m_state = ClientState::Joining;
    return true;
}

bool NetClient::CreateRoom(const RoomOptions& options) {
    if (m_state != ClientState::Connected) return false;
    // Valid sizes run from 1 to kMaxPlayers inclusive; anything else is rejected before a message
    // is sent.
    if (options.maxPlayers < 1 || options.maxPlayers > proto::kMaxPlayers) return false;
    if (!Send(proto::CreateRoom{options.maxPlayers, options.visible, options.open})) return false;
    m_state = ClientState::Joining;
    return true;
}

bool NetClient::JoinRandomOrCreateRoom(const RoomOptions& options) {
    if (m_state != ClientState::Connected) return false;
    if (options.maxPlayers < 1 || options.maxPlayers > proto::kMaxPlayers) return false;
    if (!Send(proto::JoinRandomOrCreate{{options.maxPlayers, options.visible, options.open}})) return false;
    m_state = ClientState::Joining;
    // Starts the hop count at zero for this request. The options are kept because ArrivedAtNode
    // and RetryAtNode may have to repeat the request on another node.
    m_redirect = Redirect{};
    m_redirect.options = options;
    return true;
}

bool NetClient::JoinRoom(const std::string& name) {
    if (m_state != ClientState::Connected || name.empty() || name.size() > proto::kMaxRoomName) return false;
    if (!Send(proto::JoinRoom{name})) return false;
    m_state = ClientState::Joining;
    return true;
}

bool NetClient::LeaveRoom() {
    if (m_state != ClientState::InRoom) return false;
    if (!Send(proto::LeaveRoom{})) return false;
    m_state = ClientState::Leaving;  // room traffic still in flight is dropped until the server confirms
    return true;
}

bool NetClient::SetRoomOpen(bool open) {
    if (!IsMasterClient()) return false;
    // The message carries both flags, so the current value of the other one is sent along. m_room
    // itself changes when RoomFlagsChanged arrives, not here.
    return Send(proto::SetRoomFlags{open, m_room.visible});
}

bool NetClient::SetRoomVisible(bool visible) {
    if (!IsMasterClient()) return false;
    return Send(proto::SetRoomFlags{m_room.open, visible});
}

// True means the call was queued, not that it ran. No handler is invoked from here; incoming calls
// are delivered by the RpcRelay branch of HandleMessage.
bool NetClient::Rpc(uint32_t viewId, std::string_view method, RpcTarget target, NetValues args) {
    if (!InRoom() || method.empty() || method.size() > proto::kMaxMethod) return false;
    if (!proto::WithinLimits(args)) return false;
    return Send(proto::Rpc{target, viewId, std::string(method), std::move(args)});
}

uint32_t NetClient::Instantiate(const std::string& prefab, NetValues values) {
    if (!InRoom() || prefab.empty() || prefab.size() > proto::kMaxPrefab || !proto::WithinLimits(values))
        return 0;
    if (m_objects.size() >= proto::kMaxObjectsPerRoom) return 0;
    // Each actor number has its own block of ids, so clients can pick ids without asking the
    // server. If a block held 1000 ids, actor 3 would hand out 3001, 3002 and so on up to 3999;
    // slot 0 is not used.
    uint32_t base = static_cast<uint32_t>(m_actor) * proto::kViewIdsPerActor;
    // Steps over ids that are already in m_objects. The slot counter moves forward even when the
    // send below fails, so that id is skipped rather than tried again.
    while (m_nextViewSlot < proto::kViewIdsPerActor && m_objects.count(base + m_nextViewSlot))
        ++m_nextViewSlot;
    if (m_nextViewSlot >= proto::kViewIdsPerActor) return 0;
    uint32_t viewId = base + m_nextViewSlot++;
    if (!Send(proto::Instantiate{viewId, prefab, values})) return 0;
    // values is moved here, after the message that also needs it has been sent. No OnInstantiate
    // is raised for the local object; the caller has the returned id.
    m_objects[viewId] = NetObject{viewId, m_actor, prefab, std::move(values)};
    return viewId;
}

const NetObject* NetClient::FindObject(uint32_t viewId) const {
    auto it = m_objects.find(viewId);
    return it == m_objects.end() ? nullptr : &it->second;
}

bool NetClient::DestroyAll() {
    if (!IsMasterClient()) return false;
    return Send(proto::DestroyAll{});
}

int NetClient::Owner(uint32_t viewId) const {
    // An explicit transfer wins over the creator, even when it set the owner to 0. An id found in
    // neither map also gives 0.
    if (auto it = m_owners.find(viewId); it != m_owners.end()) return it->second;
    if (auto it = m_objects.find(viewId); it != m_objects.end()) return it->second.creator;
    return 0;
}

int NetClient::Controller(uint32_t viewId) const {
    int owner = Owner(viewId);
    // With players 1 and 2, master 1 and owner 3, control falls to 1. Ownership itself is kept, so
    // control would return to actor 3 if that number were in the room again.
    return owner != 0 && Contains(m_room.players, owner) ? owner : m_room.master;
}

bool NetClient::IsMine(uint32_t viewId) const {
    return InRoom() && Controller(viewId) == m_actor;
}

bool NetClient::TransferOwnership(uint32_t viewId, int actor) {
    if (!InRoom() || actor < 0) return false;
    // Actor 0 is accepted without being a player: it leaves the object without an owner, so the
    // master controls it.
    if (actor != 0 && !Contains(m_room.players, actor)) return false;
    if (!Send(proto::TransferOwnership{viewId, actor})) return false;
    // Taken at once here; the server's echo, in server order, settles races between members.
    ApplyOwner(viewId, actor);
    return true;
}

void NetClient::ApplyOwner(uint32_t viewId, int owner) {
    // Read before the map is written, since Owner() looks there first. A repeated owner, such as
    // the echo of a transfer already applied here, is stored again but raises no event. Otherwise
    // the view's handler hears of it before the listeners.
    int previous = Owner(viewId);
    m_owners[viewId] = owner;
    if (previous == owner) return;
    if (auto it = m_views.find(viewId); it != m_views.end()) it->second->OnNetOwnerChanged(owner, previous);
    Notify([&](NetListener& l) { l.OnOwnershipChanged(viewId, owner, previous); });
}

void NetClient::SerializeTick() {
    auto now = std::chrono::steady_clock::now();
    if (now < m_nextTick) return;
    // At 10 per second the period is 100000 microseconds. The division requires m_sendRate to be
    // above zero.
    auto period = std::chrono::microseconds(1000000 / m_sendRate);
    // Being slightly late keeps the rhythm: 30 ms late with a 100 ms period puts the next tick 70
    // ms from now. More than a period late, say 250 ms, restarts from now, so missed ticks are
    // dropped instead of sent in a burst.
    m_nextTick = now - m_nextTick > period ? now + period : m_nextTick + period;
    auto views = m_views;  // a handler may unregister itself while serialising
    for (auto& [viewId, handler] : views) {
        // With fewer than two players there is nobody else to receive the state, so handlers are
        // not asked for it.
        if (!IsMine(viewId) || m_room.players.size() < 2) continue;
        std::vector<uint8_t> record;
        // A handler skips this tick by returning false or leaving the record empty.
        if (!handler->OnNetSerialize(record) || record.empty()) continue;
        if (record.size() > proto::kMaxStream) {
            spdlog::warn("realtime: state of view {} is {} bytes, more than {}; not sent", viewId,
                         record.size(), proto::kMaxStream);
            continue;
        }
        Send(proto::Stream{viewId, std::move(record)}, true);
    }
}

// Takes the message by non-const reference because some branches move its contents out. State is
// updated before listeners are called, so a callback sees the new situation and may start another
// operation; branches that raise several events check InRoom() again between them.
void NetClient::HandleMessage(proto::ServerMessage& msg) {
    using namespace proto;
    // While leaving, only the confirmation matters; the room's remaining traffic is stale.
    if (m_state == ClientState::Leaving && !std::holds_alternative<LeftRoom>(msg)) return;

    if (auto* m = std::get_if<Welcome>(&msg)) {
        if (m_state != ClientState::Connecting) return;
        if (m->protocol != kProtocolVersion) {
            CloseConnection(DisconnectCause::ProtocolMismatch);
            return;
        }
        // Set before ArrivedAtNode, which moves on to Joining when it sends its request. If it
        // returns false, Connected is already right and the listeners are told.
        m_state = ClientState::Connected;
        m_clientsOfVersion = static_cast<int>(m->clientsOfVersion);
        if (ArrivedAtNode()) return;
        spdlog::info("realtime: connected to master in region {} (server region {}, {} clients)", m_region,
                     m->region, m_clientsOfVersion);
        Notify([](NetListener& l) { l.OnConnectedToMaster(); });
    } else if (auto* m = std::get_if<JoinRandomFailed>(&msg)) {
        m_state = ClientState::Connected;
        Notify([&](NetListener& l) { l.OnJoinRandomFailed(m->reason); });
    } else if (auto* m = std::get_if<CreateRoomFailed>(&msg)) {
        m_state = ClientState::Connected;
        Notify([&](NetListener& l) { l.OnCreateRoomFailed(m->reason); });
    } else if (auto* m = std::get_if<GoToNode>(&msg)) {
        // A redirect is followed while a join is pending; in other states it is ignored.
        if (m_state == ClientState::Joining) FollowToNode(*m);
    } else if (auto* m = std::get_if<JoinRoomFailed>(&msg)) {
        // RetryAtNode overwrites this with Joining when it asks again, and the failure is then
        // kept from the listeners.
        m_state = ClientState::Connected;
        if (RetryAtNode()) return;
        Notify([&](NetListener& l) { l.OnJoinRoomFailed(m->reason); });
    } else if (auto* m = std::get_if<JoinedRoom>(&msg)) {
        m_redirect = Redirect{};
        // Must come before the fields below are filled from the message.
        ResetRoom();
        m_state = ClientState::InRoom;
        m_actor = m->actor;
        m_room.name = m->name;
        m_room.maxPlayers = m->maxPlayers;
        m_room.open = m->open;
        m_room.visible = m->visible;
        m_room.master = m->master;
        m_room.players.assign(m->players.begin(), m->players.end());
        // The list is kept sorted; PlayerEntered sorts again after adding.
        std::sort(m_room.players.begin(), m_room.players.end());
        for (auto& o : m->objects) m_objects[o.viewId] = NetObject{o.viewId, o.creator, o.prefab, o.values};
        for (auto& [view, owner] : m->owners) m_owners[view] = owner;
        // Makes the first stream tick due at once.
        m_nextTick = std::chrono::steady_clock::now();
        spdlog::info("realtime: joined room {} as actor {} ({} players)", m_room.name, m_actor,
                     m_room.players.size());
        if (m->created) Notify([](NetListener& l) { l.OnCreatedRoom(); });
        Notify([](NetListener& l) { l.OnJoinedRoom(); });
        // Objects made before this client came are created here too, in creation order.
        for (auto& o : m->objects) {
            // A listener may have left the room from its callback; the remaining objects are then
            // not announced.
            if (!InRoom()) break;
            // A copy, so a callback that changes m_objects cannot invalidate what the other
            // listeners are given.
            NetObject copy = m_objects[o.viewId];
            Notify([&](NetListener& l) { l.OnInstantiate(copy); });
        }
    } else if (std::holds_alternative<LeftRoom>(msg)) {
        if (m_state != ClientState::Leaving) return;
        ResetRoom();
        m_state = ClientState::Connected;
        Notify([](NetListener& l) { l.OnLeftRoom(); });
    } else if (!InRoom()) {
        // Outside a room a refusal is still reported, and everything else that reaches this point
        // is dropped. The branches below can therefore rely on being in a room.
        if (auto* m = std::get_if<Refused>(&msg))
            Notify([&](NetListener& l) { l.OnOperationRefused(m->op, m->reason); });
        return;  // room traffic for a room this client is no longer in
    } else if (auto* m = std::get_if<PlayerEntered>(&msg)) {
        // An actor already listed is not added twice, though the event is still raised.
        if (!Contains(m_room.players, m->actor)) {
            m_room.players.push_back(m->actor);
            std::sort(m_room.players.begin(), m_room.players.end());
        }
        Notify([&](NetListener& l) { l.OnPlayerEntered(m->actor); });
    } else if (auto* m = std::get_if<PlayerLeft>(&msg)) {
        m_room.players.erase(std::remove(m_room.players.begin(), m_room.players.end(), m->actor),
                             m_room.players.end());
        // Compared before the master is overwritten. OnPlayerLeft already sees the new master, and
        // the switch is announced after it, unless that callback left the room.
        bool switched = m_room.master != m->master;
        m_room.master = m->master;
        Notify([&](NetListener& l) { l.OnPlayerLeft(m->actor); });
        if (switched && InRoom()) Notify([&](NetListener& l) { l.OnMasterClientSwitched(m->master); });
    } else if (auto* m = std::get_if<RoomFlagsChanged>(&msg)) {
        m_room.open = m->open;
        m_room.visible = m->visible;
        Notify([](NetListener& l) { l.OnRoomFlagsChanged(); });
    } else if (auto* m = std::get_if<RpcRelay>(&msg)) {
        RpcCall call{m->sender, m->viewId, std::move(m->method), std::move(m->args)};
        // A registered view takes the call alone; listeners get calls for ids that have no
        // handler.
        if (auto it = m_views.find(call.viewId); it != m_views.end())
            it->second->OnNetRpc(call);
        else
            Notify([&](NetListener& l) { l.OnRpc(call); });
    } else if (auto* m = std::get_if<Instantiated>(&msg)) {
        auto& o = m->object;
        NetObject obj{o.viewId, o.creator, o.prefab, o.values};
        m_objects[o.viewId] = obj;
        Notify([&](NetListener& l) { l.OnInstantiate(obj); });
    } else if (auto* m = std::get_if<OwnershipChanged>(&msg)) {
        ApplyOwner(m->viewId, m->owner);
    } else if (std::holds_alternative<DestroyedAll>(msg)) {
        // Ids from kViewIdsPerActor up belong to actors' blocks, and their transfers go with the
        // objects. Lower ids keep their transferred owner.
        for (auto it = m_owners.begin(); it != m_owners.end();)
            it = it->first >= kViewIdsPerActor ? m_owners.erase(it) : std::next(it);
        m_objects.clear();
        // The objects are gone, so this client's ids can be handed out again from slot 1.
        m_nextViewSlot = 1;
        Notify([](NetListener& l) { l.OnDestroyedAll(); });
    } else if (auto* m = std::get_if<StreamRelay>(&msg)) {
        // Routed like a remote call: to the view's handler if there is one, otherwise to the
        // listeners.
        if (auto it = m_views.find(m->viewId); it != m_views.end())
            it->second->OnNetStream(m->sender, m->data);
        else
            Notify([&](NetListener& l) { l.OnStream(m->viewId, m->sender, m->data); });
    } else if (auto* m = std::get_if<Refused>(&msg)) {
        spdlog::warn("realtime: server refused {} ({})", TypeName(m->op), static_cast<int>(m->reason));
        Notify([&](NetListener& l) { l.OnOperationRefused(m->op, m->reason); });
    }
}

}  // namespace engine::net
