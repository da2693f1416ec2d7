/*
 * Translates messages between their structs and bytes: one type byte, then the fields in a fixed
 * order with no names or padding. Encoding visits the variant, writes the byte from TypeOf and
 * calls the matching Put; decoding finds the alternative with that byte, calls its Get and then
 * requires the input to end. Put and Get of a message must therefore list the same fields in the
 * same order. Limits are checked in the Get functions, not in Put, so a sender has to keep within
 * them itself.
 */
#include "engine/net/protocol.h"

#include "engine/net/wire.h"

namespace engine::net::proto {

namespace {

// ---- values ----

void PutValue(ByteWriter& w, const NetValue& v) {
    // The tag follows the order of the types in NetValue: a string has index 3, is written with
    // tag 4 and is read by case 4 of GetValue. Reordering the variant would change the wire
    // format.
    w.U8(static_cast<uint8_t>(v.index() + 1));
    switch (v.index()) {
        case 0:
            w.I32(std::get<int32_t>(v));
            break;
        case 1:
            w.F32(std::get<float>(v));
            break;
        case 2:
            w.U8(std::get<bool>(v) ? 1 : 0);
            break;
        case 3:
            w.Str(std::get<std::string>(v));
            break;
        case 4:
            w.Bytes(std::get<std::vector<uint8_t>>(v));
            break;
    }
}

// Returns false on short input, an unknown tag or an oversized value, and the caller must then
// give up the whole message, since the position of the next field is lost.
bool GetValue(ByteReader& r, NetValue& v) {
    uint8_t tag;
    if (!r.U8(tag)) return false;
    switch (tag) {
        case 1: {
            int32_t i;
            if (!r.I32(i)) return false;
            v = i;
            return true;
        }
        case 2: {
            float f;
            if (!r.F32(f)) return false;
            v = f;
            return true;
        }
        case 3: {
            bool b;
            if (!r.Bool(b)) return false;
            v = b;
            return true;
        }
        case 4: {
            // Read into the string the value already holds, if it holds one: its memory serves again.
            auto* s = std::get_if<std::string>(&v);
            if (!s) s = &v.emplace<std::string>();
            return r.Str(*s, kMaxStringValue, "string value");
        }
        case 5: {
            // Reuses the array already held, as for strings above.
            auto* b = std::get_if<std::vector<uint8_t>>(&v);
            if (!b) b = &v.emplace<std::vector<uint8_t>>();
            return r.Bytes(*b, kMaxBytesValue, "byte array value");
        }
        default:
            return r.Fail("unknown value type");
    }
}

void PutValues(ByteWriter& w, const NetValues& vs) {
    // The count is a single byte, so the list must not exceed 255 values; WithinLimits tests for
    // the tighter kMaxArgs that the reader enforces.
    w.U8(static_cast<uint8_t>(vs.size()));
    for (const auto& v : vs) PutValue(w, v);
}

bool GetValues(ByteReader& r, NetValues& vs) {
    uint8_t n;
    if (!r.U8(n)) return false;
    // Tested before the resize, so a bad count is refused without making room for it.
    if (n > kMaxArgs) return r.Fail("too many values");
    // Elements that survive the resize keep their old content, which lets GetValue reuse their
    // strings and arrays.
    vs.resize(n);
    for (auto& v : vs)
        if (!GetValue(r, v)) return false;
    return true;
}

// The shared layout of an object, used for a single new one in Instantiated and for the list in
// JoinedRoom.
void PutObject(ByteWriter& w, const ObjectRecord& o) {
    w.U32(o.viewId);
    w.I32(o.creator);
    w.Str(o.prefab);
    PutValues(w, o.values);
}

bool GetObject(ByteReader& r, ObjectRecord& o) {
    return r.U32(o.viewId) && r.I32(o.creator) && r.Str(o.prefab, kMaxPrefab, "prefab path") &&
           GetValues(r, o.values);
}

// Reads an actor number and refuses negative ones. Zero passes, so a caller that needs a real
// member has to check further.
bool GetActor(ByteReader& r, int32_t& a) {
    if (!r.I32(a)) return false;
    if (a < 0) return r.Fail("negative actor number");
    return true;
}

// Reads a one-byte enum whose valid values are lo to hi, both included. The cast comes after the
// range check, so e is left untouched by a bad byte. With lo 0 and hi 1, a byte of 2 fails with
// "unknown call target" when what is "call target".
template <typename E>
bool GetEnum(ByteReader& r, E& e, uint8_t lo, uint8_t hi, const char* what) {
    uint8_t v;
    if (!r.U8(v)) return false;
    if (v < lo || v > hi) return r.Fail(std::string("unknown ") + what);
    e = static_cast<E>(v);
    return true;
}

// ---- per message: its type byte, its writer and its reader ----

// client → server
constexpr MsgType TypeOf(const Hello&) {
    return MsgType::Hello;
}
void Put(ByteWriter& w, const Hello& m) {
    w.U16(m.protocol);
    w.Str(m.appVersion);
}
// Checks the form of the greeting: a version string that is present and not too long. The protocol
// number is read but not compared here, so a mismatch must be handled by the caller.
bool Get(ByteReader& r, Hello& m) {
    if (!r.U16(m.protocol) || !r.Str(m.appVersion, kMaxAppVersion, "application version")) return false;
    if (m.appVersion.empty()) return r.Fail("empty application version");
    return true;
}

constexpr MsgType TypeOf(const Ping&) {
    return MsgType::Ping;
}
void Put(ByteWriter& w, const Ping& m) {
    w.U32(m.stamp);
}
bool Get(ByteReader& r, Ping& m) {
    return r.U32(m.stamp);
}

constexpr MsgType TypeOf(const JoinRandom&) {
    return MsgType::JoinRandom;
}
// Messages without fields consist of the type byte alone. Their Get reads nothing, and DecodeAny
// goes straight on to its end check.
void Put(ByteWriter&, const JoinRandom&) {}
bool Get(ByteReader&, JoinRandom&) {
    return true;
}

constexpr MsgType TypeOf(const CreateRoom&) {
    return MsgType::CreateRoom;
}
void Put(ByteWriter& w, const CreateRoom& m) {
    w.U8(m.maxPlayers);
    w.U8(m.visible);
    w.U8(m.open);
}
bool Get(ByteReader& r, CreateRoom& m) {
    if (!r.U8(m.maxPlayers) || !r.Bool(m.visible) || !r.Bool(m.open)) return false;
    // A room for 0 players is refused here along with one above kMaxPlayers, so decoded options
    // lie within 1..kMaxPlayers.
    if (m.maxPlayers < 1 || m.maxPlayers > kMaxPlayers) return r.Fail("maximum players out of range");
    return true;
}

constexpr MsgType TypeOf(const JoinRandomOrCreate&) {
    return MsgType::JoinRandomOrCreate;
}
// The body is that of CreateRoom. Its type byte is not repeated, because EncodeAny writes that
// byte and Put does not.
void Put(ByteWriter& w, const JoinRandomOrCreate& m) {
    Put(w, m.options);
}
// Goes through the CreateRoom reader, so the same player range applies.
bool Get(ByteReader& r, JoinRandomOrCreate& m) {
    return Get(r, m.options);
}

constexpr MsgType TypeOf(const JoinRoom&) {
    return MsgType::JoinRoom;
}
void Put(ByteWriter& w, const JoinRoom& m) {
    w.Str(m.name);
}
bool Get(ByteReader& r, JoinRoom& m) {
    return r.Str(m.name, kMaxRoomName, "room name");
}

constexpr MsgType TypeOf(const LeaveRoom&) {
    return MsgType::LeaveRoom;
}
void Put(ByteWriter&, const LeaveRoom&) {}
bool Get(ByteReader&, LeaveRoom&) {
    return true;
}

constexpr MsgType TypeOf(const SetRoomFlags&) {
    return MsgType::SetRoomFlags;
}
// Open comes before visible here, the reverse of CreateRoom. Both are single flag bytes, so a
// mix-up would still decode, with the flags exchanged.
void Put(ByteWriter& w, const SetRoomFlags& m) {
    w.U8(m.open);
    w.U8(m.visible);
}
bool Get(ByteReader& r, SetRoomFlags& m) {
    return r.Bool(m.open) && r.Bool(m.visible);
}

constexpr MsgType TypeOf(const Rpc&) {
    return MsgType::Rpc;
}
void Put(ByteWriter& w, const Rpc& m) {
    w.U8(static_cast<uint8_t>(m.target));
    w.U32(m.viewId);
    w.Str(m.method);
    PutValues(w, m.args);
}
// Accepts call targets 0 and 1; a further RpcTarget needs the upper bound raised. Whether the view
// exists is not checked at this level.
bool Get(ByteReader& r, Rpc& m) {
    if (!GetEnum(r, m.target, 0, 1, "call target") || !r.U32(m.viewId) ||
        !r.Str(m.method, kMaxMethod, "method name") || !GetValues(r, m.args))
        return false;
    if (m.method.empty()) return r.Fail("empty method name");
    return true;
}

constexpr MsgType TypeOf(const Instantiate&) {
    return MsgType::Instantiate;
}
void Put(ByteWriter& w, const Instantiate& m) {
    w.U32(m.viewId);
    w.Str(m.prefab);
    PutValues(w, m.values);
}
bool Get(ByteReader& r, Instantiate& m) {
    if (!r.U32(m.viewId) || !r.Str(m.prefab, kMaxPrefab, "prefab path") || !GetValues(r, m.values))
        return false;
    // An empty path is well formed as a string, so it needs its own refusal.
    if (m.prefab.empty()) return r.Fail("empty prefab path");
    return true;
}

constexpr MsgType TypeOf(const TransferOwnership&) {
    return MsgType::TransferOwnership;
}
void Put(ByteWriter& w, const TransferOwnership& m) {
    w.U32(m.viewId);
    w.I32(m.owner);
}
// The new owner may be 0 but not negative, as GetActor allows.
bool Get(ByteReader& r, TransferOwnership& m) {
    return r.U32(m.viewId) && GetActor(r, m.owner);
}

constexpr MsgType TypeOf(const DestroyAll&) {
    return MsgType::DestroyAll;
}
void Put(ByteWriter&, const DestroyAll&) {}
bool Get(ByteReader&, DestroyAll&) {
    return true;
}

constexpr MsgType TypeOf(const Stream&) {
    return MsgType::Stream;
}
// The record is carried as plain bytes with a length limit on reading; its content is left to the
// view's own handlers.
void Put(ByteWriter& w, const Stream& m) {
    w.U32(m.viewId);
    w.Bytes(m.data);
}
bool Get(ByteReader& r, Stream& m) {
    return r.U32(m.viewId) && r.Bytes(m.data, kMaxStream, "stream record");
}

// server → client
constexpr MsgType TypeOf(const Welcome&) {
    return MsgType::Welcome;
}
void Put(ByteWriter& w, const Welcome& m) {
    w.U16(m.protocol);
    w.Str(m.region);
    w.U32(m.clientsOfVersion);
}
bool Get(ByteReader& r, Welcome& m) {
    return r.U16(m.protocol) && r.Str(m.region, kMaxRegion, "region") && r.U32(m.clientsOfVersion);
}

constexpr MsgType TypeOf(const Pong&) {
    return MsgType::Pong;
}
void Put(ByteWriter& w, const Pong& m) {
    w.U32(m.stamp);
}
bool Get(ByteReader& r, Pong& m) {
    return r.U32(m.stamp);
}

constexpr MsgType TypeOf(const JoinRandomFailed&) {
    return MsgType::JoinRandomFailed;
}
constexpr MsgType TypeOf(const CreateRoomFailed&) {
    return MsgType::CreateRoomFailed;
}
constexpr MsgType TypeOf(const JoinRoomFailed&) {
    return MsgType::JoinRoomFailed;
}
// One writer serves the three failure messages, which share a layout and differ in their type
// byte. The constraint keeps the template from accepting some other message that lacks its own
// Put.
template <typename T>
requires std::is_same_v<T, JoinRandomFailed> || std::is_same_v<T, CreateRoomFailed> ||
    std::is_same_v<T, JoinRoomFailed>
void Put(ByteWriter& w, const T& m) {
    w.U8(static_cast<uint8_t>(m.reason));
}
template <typename T>
requires std::is_same_v<T, JoinRandomFailed> || std::is_same_v<T, CreateRoomFailed> ||
    std::is_same_v<T, JoinRoomFailed>
bool Get(ByteReader& r, T& m) {
    // Reasons run from 1 to 6, so 0 and 7 are both refused. A new FailReason must also extend this
    // bound.
    return GetEnum(r, m.reason, 1, 6, "failure reason");
}

constexpr MsgType TypeOf(const JoinedRoom&) {
    return MsgType::JoinedRoom;
}
// Carries the whole state of the room to a member that joins: settings, players, existing objects
// and view owners. Each list is preceded by its count, one byte for players and two for objects
// and owners, and the sizes must fit these.
void Put(ByteWriter& w, const JoinedRoom& m) {
    w.U8(m.created);
    w.Str(m.name);
    w.I32(m.actor);
    w.I32(m.master);
    w.U8(m.maxPlayers);
    w.U8(m.open);
    w.U8(m.visible);
    w.U8(static_cast<uint8_t>(m.players.size()));
    for (int32_t a : m.players) w.I32(a);
    w.U16(static_cast<uint16_t>(m.objects.size()));
    for (const auto& o : m.objects) PutObject(w, o);
    w.U16(static_cast<uint16_t>(m.owners.size()));
    for (const auto& [view, owner] : m.owners) {
        w.U32(view);
        w.I32(owner);
    }
}
// Reads the three lists in the order written, checking each count against its limit before
// resizing. A two-byte count can claim up to 65535 entries whatever the message really contains,
// so the check has to come first. The message may be partly filled when this returns false.
bool Get(ByteReader& r, JoinedRoom& m) {
    uint8_t players;
    if (!r.Bool(m.created) || !r.Str(m.name, kMaxRoomName, "room name") || !GetActor(r, m.actor) ||
        !GetActor(r, m.master) || !r.U8(m.maxPlayers) || !r.Bool(m.open) || !r.Bool(m.visible) ||
        !r.U8(players))
        return false;
    if (players > kMaxPlayers) return r.Fail("too many players");
    m.players.resize(players);
    for (auto& a : m.players)
        if (!GetActor(r, a)) return false;
    uint16_t objects;
    if (!r.U16(objects)) return false;
    if (objects > kMaxObjectsPerRoom) return r.Fail("too many objects");
    m.objects.resize(objects);
    for (auto& o : m.objects)
        if (!GetObject(r, o)) return false;
    uint16_t owners;
    if (!r.U16(owners)) return false;
    if (owners > kMaxOwnerEntries) return r.Fail("too many owner entries");
    m.owners.resize(owners);
    // The bindings refer to the pair inside the vector, so the reads fill the entry in place.
    for (auto& [view, owner] : m.owners)
        if (!r.U32(view) || !GetActor(r, owner)) return false;
    return true;
}

constexpr MsgType TypeOf(const LeftRoom&) {
    return MsgType::LeftRoom;
}
void Put(ByteWriter&, const LeftRoom&) {}
bool Get(ByteReader&, LeftRoom&) {
    return true;
}

constexpr MsgType TypeOf(const PlayerEntered&) {
    return MsgType::PlayerEntered;
}
void Put(ByteWriter& w, const PlayerEntered& m) {
    w.I32(m.actor);
}
bool Get(ByteReader& r, PlayerEntered& m) {
    return GetActor(r, m.actor);
}

constexpr MsgType TypeOf(const PlayerLeft&) {
    return MsgType::PlayerLeft;
}
// Sends the master along with the leaver. Both are plain actor numbers, so swapping them in one of
// the two functions would go unnoticed by the decoder.
void Put(ByteWriter& w, const PlayerLeft& m) {
    w.I32(m.actor);
    w.I32(m.master);
}
bool Get(ByteReader& r, PlayerLeft& m) {
    return GetActor(r, m.actor) && GetActor(r, m.master);
}

constexpr MsgType TypeOf(const RoomFlagsChanged&) {
    return MsgType::RoomFlagsChanged;
}
// Same field order as SetRoomFlags: open, then visible.
void Put(ByteWriter& w, const RoomFlagsChanged& m) {
    w.U8(m.open);
    w.U8(m.visible);
}
bool Get(ByteReader& r, RoomFlagsChanged& m) {
    return r.Bool(m.open) && r.Bool(m.visible);
}

constexpr MsgType TypeOf(const RpcRelay&) {
    return MsgType::RpcRelay;
}
// Differs from Rpc in its first field: the sender's actor number stands where the call target was.
void Put(ByteWriter& w, const RpcRelay& m) {
    w.I32(m.sender);
    w.U32(m.viewId);
    w.Str(m.method);
    PutValues(w, m.args);
}
// Unlike the reader of Rpc, this one does not refuse an empty method name.
bool Get(ByteReader& r, RpcRelay& m) {
    return GetActor(r, m.sender) && r.U32(m.viewId) && r.Str(m.method, kMaxMethod, "method name") &&
           GetValues(r, m.args);
}

constexpr MsgType TypeOf(const Instantiated&) {
    return MsgType::Instantiated;
}
void Put(ByteWriter& w, const Instantiated& m) {
    PutObject(w, m.object);
}
bool Get(ByteReader& r, Instantiated& m) {
    return GetObject(r, m.object);
}

constexpr MsgType TypeOf(const OwnershipChanged&) {
    return MsgType::OwnershipChanged;
}
// After the view id come the new owner and then the actor in by, both I32, so their order matters.
void Put(ByteWriter& w, const OwnershipChanged& m) {
    w.U32(m.viewId);
    w.I32(m.owner);
    w.I32(m.by);
}
bool Get(ByteReader& r, OwnershipChanged& m) {
    return r.U32(m.viewId) && GetActor(r, m.owner) && GetActor(r, m.by);
}

constexpr MsgType TypeOf(const DestroyedAll&) {
    return MsgType::DestroyedAll;
}
void Put(ByteWriter& w, const DestroyedAll& m) {
    w.I32(m.by);
}
bool Get(ByteReader& r, DestroyedAll& m) {
    return GetActor(r, m.by);
}

constexpr MsgType TypeOf(const StreamRelay&) {
    return MsgType::StreamRelay;
}
// A Stream body with the sender's actor number in front.
void Put(ByteWriter& w, const StreamRelay& m) {
    w.I32(m.sender);
    w.U32(m.viewId);
    w.Bytes(m.data);
}
bool Get(ByteReader& r, StreamRelay& m) {
    return GetActor(r, m.sender) && r.U32(m.viewId) && r.Bytes(m.data, kMaxStream, "stream record");
}

constexpr MsgType TypeOf(const GoToNode&) {
    return MsgType::GoToNode;
}
void Put(ByteWriter& w, const GoToNode& m) {
    w.Str(m.address);
    w.Str(m.room);
}
// Both strings are limited in length but not otherwise examined; the address is not parsed here.
bool Get(ByteReader& r, GoToNode& m) {
    return r.Str(m.address, kMaxNodeAddress, "node address") && r.Str(m.room, kMaxRoomName, "room name");
}

constexpr MsgType TypeOf(const Refused&) {
    return MsgType::Refused;
}
void Put(ByteWriter& w, const Refused& m) {
    w.U8(static_cast<uint8_t>(m.op));
    w.U8(static_cast<uint8_t>(m.reason));
}
bool Get(ByteReader& r, Refused& m) {
    uint8_t op;
    if (!r.U8(op)) return false;
    // The byte is not checked against the known message types, so op can hold a value without a
    // name. TypeName answers "unknown" for it.
    m.op = static_cast<MsgType>(op);
    // Accepts reasons 1 to 7, a range separate from that of the failure reasons above.
    return GetEnum(r, m.reason, 1, 7, "refusal reason");
}

template <typename Variant>
void EncodeAny(const Variant& m, std::vector<uint8_t>& out) {
    // Clearing keeps the vector's capacity, so a buffer passed to EncodeInto again and again
    // seldom needs new memory.
    out.clear();
    ByteWriter w(out);
    std::visit(
        [&w](const auto& msg) {
            // The type byte goes first, because the decoder needs it to choose the reader.
            w.U8(static_cast<uint8_t>(TypeOf(msg)));
            Put(w, msg);
        },
        m);
}

// Finds the alternative whose type byte matches and reads it, into the one out holds if it is that
// one, so that its strings and vectors keep their memory.
template <typename Variant, size_t I = 0>
bool DecodeAlternative(uint8_t type, ByteReader& r, Variant& out) {
    // The recursion has passed the last alternative without a match. The branch must be constexpr,
    // as there is no type at this index to name in the other one.
    if constexpr (I == std::variant_size_v<Variant>) {
        return r.Fail("unknown message type");
    } else {
        using T = std::variant_alternative_t<I, Variant>;
        // The empty T serves just to select the TypeOf overload. Types are tried in variant order,
        // so two alternatives with the same byte would leave the second unreachable.
        if (static_cast<uint8_t>(TypeOf(T{})) == type) {
            // Emplacing when the type already matches would throw away the memory that is to be
            // reused.
            if (out.index() != I) out.template emplace<I>();
            return Get(r, std::get<I>(out));
        }
        return DecodeAlternative<Variant, I + 1>(type, r, out);
    }
}

// Decodes into a message the caller keeps between calls. The chain stops at the first failure, and
// ExpectEnd comes last so that bytes left after a valid message make it fail too. On failure, into
// may hold a mix of old and new fields and must not be used; on success, error is not touched.
template <typename Variant>
bool DecodeAny(std::span<const uint8_t> bytes, Variant& into, std::string& error) {
    ByteReader r(bytes);
    uint8_t type;
    if (r.U8(type) && DecodeAlternative(type, r, into) && r.ExpectEnd()) return true;
    error = r.Error();
    return false;
}

// The convenience form starts from a fresh message and so has no old memory to reuse.
template <typename Variant>
Decoded<Variant> DecodeAny(std::span<const uint8_t> bytes) {
    Decoded<Variant> d;
    d.ok = DecodeAny(bytes, d.message, d.error);
    return d;
}

}  // namespace

// The sender's counterpart of the checks in GetValues: a list that fails here would be rejected by
// the reader. Numbers and flags have a fixed size and need no test. Method names and prefab paths
// have limits of their own, which are not covered.
bool WithinLimits(const NetValues& values) {
    if (values.size() > kMaxArgs) return false;
    for (const auto& v : values) {
        if (auto* s = std::get_if<std::string>(&v); s && s->size() > kMaxStringValue) return false;
        if (auto* b = std::get_if<std::vector<uint8_t>>(&v); b && b->size() > kMaxBytesValue) return false;
    }
    return true;
}

// Returns a new vector for each message; EncodeInto is the form for a caller with a buffer to
// reuse.
std::vector<uint8_t> Encode(const ClientMessage& m) {
    std::vector<uint8_t> out;
    EncodeAny(m, out);
    return out;
}
std::vector<uint8_t> Encode(const ServerMessage& m) {
    std::vector<uint8_t> out;
    EncodeAny(m, out);
    return out;
}
void EncodeInto(const ClientMessage& m, std::vector<uint8_t>& out) {
    EncodeAny(m, out);
}
void EncodeInto(const ServerMessage& m, std::vector<uint8_t>& out) {
    EncodeAny(m, out);
}

Decoded<ClientMessage> DecodeClient(std::span<const uint8_t> bytes) {
    return DecodeAny<ClientMessage>(bytes);
}
Decoded<ServerMessage> DecodeServer(std::span<const uint8_t> bytes) {
    return DecodeAny<ServerMessage>(bytes);
}
// Fills a message owned by the caller; passing the same one again lets messages of the same type
// reuse its strings and vectors.
bool DecodeClient(std::span<const uint8_t> bytes, ClientMessage& into, std::string& error) {
    return DecodeAny(bytes, into, error);
}
bool DecodeServer(std::span<const uint8_t> bytes, ServerMessage& into, std::string& error) {
    return DecodeAny(bytes, into, error);
}

MsgType TypeOf(const ClientMessage& m) {
    // Inside the lambda the message has its concrete type, so its own overload is chosen over this
    // function, which would need a conversion to the variant.
    return std::visit([](const auto& msg) { return TypeOf(msg); }, m);
}
MsgType TypeOf(const ServerMessage& m) {
    return std::visit([](const auto& msg) { return TypeOf(msg); }, m);
}

const char* TypeName(MsgType t) {
    // There is no default case, which lets a compiler warn when a new MsgType is not listed.
    switch (t) {
        case MsgType::Hello:
            return "Hello";
        case MsgType::Ping:
            return "Ping";
        case MsgType::JoinRandom:
            return "JoinRandom";
        case MsgType::CreateRoom:
            return "CreateRoom";
        case MsgType::JoinRoom:
            return "JoinRoom";
        case MsgType::LeaveRoom:
            return "LeaveRoom";
        case MsgType::SetRoomFlags:
            return "SetRoomFlags";
        case MsgType::JoinRandomOrCreate:
            return "JoinRandomOrCreate";
        case MsgType::Rpc:
            return "Rpc";
        case MsgType::Instantiate:
            return "Instantiate";
        case MsgType::TransferOwnership:
            return "TransferOwnership";
        case MsgType::DestroyAll:
            return "DestroyAll";
        case MsgType::Stream:
            return "Stream";
        case MsgType::Welcome:
            return "Welcome";
        case MsgType::Pong:
            return "Pong";
        case MsgType::JoinRandomFailed:
            return "JoinRandomFailed";
        case MsgType::CreateRoomFailed:
            return "CreateRoomFailed";
        case MsgType::JoinRoomFailed:
            return "JoinRoomFailed";
        case MsgType::JoinedRoom:
            return "JoinedRoom";
        case MsgType::LeftRoom:
            return "LeftRoom";
        case MsgType::PlayerEntered:
            return "PlayerEntered";
        case MsgType::PlayerLeft:
            return "PlayerLeft";
        case MsgType::RoomFlagsChanged:
            return "RoomFlagsChanged";
        case MsgType::RpcRelay:
            return "RpcRelay";
        case MsgType::Instantiated:
            return "Instantiated";
        case MsgType::OwnershipChanged:
            return "OwnershipChanged";
        case MsgType::DestroyedAll:
            return "DestroyedAll";
        case MsgType::StreamRelay:
            return "StreamRelay";
        case MsgType::Refused:
            return "Refused";
        case MsgType::GoToNode:
            return "GoToNode";
    }
    // Reached for a value that matches no enumerator, such as one cast from a received byte.
    return "unknown";
}

}  // namespace engine::net::proto
