#pragma once

// Messages between the realtime client and billiards-realtime. One ENet packet carries one
// message: a type byte followed by its fields, little-endian. docs/realtime-protocol.md is the
// reference for the layout; keep the two in step.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/net/net_value.h"

namespace engine::net::proto {

// 2 added JoinRandomOrCreate. The server still serves clients of 1, which never send it.
// 3 added GoToNode: a node of several sends a join-or-create to the node holding the waiting room.
inline constexpr uint16_t kProtocolVersion = 3;
inline constexpr uint16_t kOldestProtocolVersion = 1;
inline constexpr uint16_t kJoinRandomOrCreateSince = 2;
inline constexpr uint16_t kGoToNodeSince = 3;

// Limits checked by both ends. A message outside them is malformed.
inline constexpr size_t kMaxAppVersion = 128;
inline constexpr size_t kMaxRegion = 16;
inline constexpr size_t kMaxRoomName = 64;
inline constexpr size_t kMaxNodeAddress = 64;
inline constexpr size_t kMaxMethod = 64;
inline constexpr size_t kMaxPrefab = 128;
inline constexpr size_t kMaxArgs = 16;
inline constexpr size_t kMaxStringValue = 4096;
inline constexpr size_t kMaxBytesValue = 16384;
inline constexpr size_t kMaxStream = 1024;
inline constexpr size_t kMaxPlayers = 16;
inline constexpr size_t kMaxObjectsPerRoom = 64;
inline constexpr size_t kMaxOwnerEntries = 1024;
// Largest packet a client may send; the room snapshot sent to a joiner may be larger.
inline constexpr size_t kMaxClientPacket = 40000;
inline constexpr size_t kMaxServerPacket = 4 << 20;  // 64 objects of a full client packet each

// Networked objects created at run time get ids in their creator's block; below it are scene objects.
inline constexpr uint32_t kViewIdsPerActor = 1000;

// ENet channels: 0 reliable and ordered (everything but the stream), 1 the per-tick stream.
inline constexpr uint8_t kChannelReliable = 0;
inline constexpr uint8_t kChannelStream = 1;
inline constexpr size_t kChannelCount = 2;

// Reasons carried in ENet's disconnect data when the server drops a peer.
enum class KickReason : uint32_t {
    None = 0,
    Malformed = 1,
    ProtocolMismatch = 2,
    ServerShutdown = 3,
    ServerFull = 4
};

enum class MsgType : uint8_t {
    // client → server
    Hello = 0x01,
    Ping = 0x02,
    JoinRandom = 0x10,
    CreateRoom = 0x11,
    JoinRoom = 0x12,
    LeaveRoom = 0x13,
    SetRoomFlags = 0x14,
    JoinRandomOrCreate = 0x15,
    Rpc = 0x20,
    Instantiate = 0x21,
    TransferOwnership = 0x22,
    DestroyAll = 0x23,
    Stream = 0x24,
    // server → client
    Welcome = 0x81,
    Pong = 0x82,
    JoinRandomFailed = 0x90,
    CreateRoomFailed = 0x91,
    JoinRoomFailed = 0x92,
    JoinedRoom = 0x93,
    LeftRoom = 0x94,
    PlayerEntered = 0x95,
    PlayerLeft = 0x96,
    RoomFlagsChanged = 0x97,
    GoToNode = 0x98,
    RpcRelay = 0xA0,
    Instantiated = 0xA1,
    OwnershipChanged = 0xA2,
    DestroyedAll = 0xA3,
    StreamRelay = 0xA4,
    Refused = 0xA5,
};

enum class RpcTarget : uint8_t { Others = 0, AllViaServer = 1 };

enum class FailReason : uint8_t {
    NoOpenRoom = 1,
    NotFound = 2,
    Full = 3,
    Closed = 4,
    AlreadyInRoom = 5,
    BadOptions = 6
};

// Why a well-formed operation was not carried out (sent back as Refused).
enum class RefuseReason : uint8_t {
    NotInRoom = 1,
    NotMaster = 2,
    NotMember = 3,
    UnknownObject = 4,
    BadViewId = 5,
    TooManyObjects = 6,
    NotOwner = 7
};

// ---- client → server ----
struct Hello {
    uint16_t protocol = kProtocolVersion;
    std::string appVersion;
};
struct Ping {
    uint32_t stamp = 0;
};
struct JoinRandom {};
struct CreateRoom {
    uint8_t maxPlayers = 2;
    bool visible = true;
    bool open = true;
};
struct JoinRoom {
    std::string name;
};
// Joins an open room of the version, or creates one with these options when there is none, in one
// step on the server: two clients asking at the same moment cannot both end up creating.
struct JoinRandomOrCreate {
    CreateRoom options;
};
struct LeaveRoom {};
struct SetRoomFlags {
    bool open = true;
    bool visible = true;
};
struct Rpc {
    RpcTarget target = RpcTarget::Others;
    uint32_t viewId = 0;
    std::string method;
    NetValues args;
};
struct Instantiate {
    uint32_t viewId = 0;
    std::string prefab;
    NetValues values;
};
struct TransferOwnership {
    uint32_t viewId = 0;
    int32_t owner = 0;
};
struct DestroyAll {};
struct Stream {
    uint32_t viewId = 0;
    std::vector<uint8_t> data;
};

using ClientMessage =
    std::variant<Hello, Ping, JoinRandom, CreateRoom, JoinRoom, LeaveRoom, SetRoomFlags, Rpc, Instantiate,
                 TransferOwnership, DestroyAll, Stream, JoinRandomOrCreate>;

// ---- server → client ----
struct ObjectRecord {
    uint32_t viewId = 0;
    int32_t creator = 0;
    std::string prefab;
    NetValues values;
};
struct Welcome {
    uint16_t protocol = kProtocolVersion;
    std::string region;
    uint32_t clientsOfVersion = 0;
};
struct Pong {
    uint32_t stamp = 0;
};
struct JoinRandomFailed {
    FailReason reason = FailReason::NoOpenRoom;
};
struct CreateRoomFailed {
    FailReason reason = FailReason::BadOptions;
};
struct JoinRoomFailed {
    FailReason reason = FailReason::NotFound;
};
struct JoinedRoom {
    bool created = false;
    std::string name;
    int32_t actor = 0;
    int32_t master = 0;
    uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    std::vector<int32_t> players;  // ascending actor numbers
    std::vector<ObjectRecord> objects;
    std::vector<std::pair<uint32_t, int32_t>> owners;  // view id → owner, where transferred
};
struct LeftRoom {};
// The waiting room is on another node: connect to address ("host:port") and join room there.
struct GoToNode {
    std::string address;
    std::string room;
};
struct PlayerEntered {
    int32_t actor = 0;
};
struct PlayerLeft {
    int32_t actor = 0;
    int32_t master = 0;
};
struct RoomFlagsChanged {
    bool open = true;
    bool visible = true;
};
struct RpcRelay {
    int32_t sender = 0;
    uint32_t viewId = 0;
    std::string method;
    NetValues args;
};
struct Instantiated {
    ObjectRecord object;
};
struct OwnershipChanged {
    uint32_t viewId = 0;
    int32_t owner = 0;
    int32_t by = 0;
};
struct DestroyedAll {
    int32_t by = 0;
};
struct StreamRelay {
    int32_t sender = 0;
    uint32_t viewId = 0;
    std::vector<uint8_t> data;
};
struct Refused {
    MsgType op = MsgType::Hello;
    RefuseReason reason = RefuseReason::NotInRoom;
};

using ServerMessage =
    std::variant<Welcome, Pong, JoinRandomFailed, CreateRoomFailed, JoinRoomFailed, JoinedRoom, LeftRoom,
                 PlayerEntered, PlayerLeft, RoomFlagsChanged, RpcRelay, Instantiated, OwnershipChanged,
                 DestroyedAll, StreamRelay, Refused, GoToNode>;

// Whether values fit the count and size limits (the encoder does not check).
bool WithinLimits(const NetValues& values);

std::vector<uint8_t> Encode(const ClientMessage& m);
std::vector<uint8_t> Encode(const ServerMessage& m);
// The same bytes into out, which is cleared first: a buffer the caller keeps serves message after
// message without allocating.
void EncodeInto(const ClientMessage& m, std::vector<uint8_t>& out);
void EncodeInto(const ServerMessage& m, std::vector<uint8_t>& out);

template <typename T>
struct Decoded {
    bool ok = false;
    T message{};
    std::string error;  // why the bytes were rejected
};

Decoded<ClientMessage> DecodeClient(std::span<const uint8_t> bytes);
Decoded<ServerMessage> DecodeServer(std::span<const uint8_t> bytes);
// Into a message the caller keeps: when the bytes are of the type it holds, its strings and vectors
// are filled in place and keep their memory. On failure into is unspecified and error says why.
bool DecodeClient(std::span<const uint8_t> bytes, ClientMessage& into, std::string& error);
bool DecodeServer(std::span<const uint8_t> bytes, ServerMessage& into, std::string& error);

const char* TypeName(MsgType t);
MsgType TypeOf(const ClientMessage& m);
MsgType TypeOf(const ServerMessage& m);

}  // namespace engine::net::proto
