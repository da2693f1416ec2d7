#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/net_value.h"
#include "engine/net/protocol.h"

namespace engine::net {

using proto::FailReason;
using proto::RefuseReason;
using proto::RpcTarget;

enum class DisconnectCause {
    None,
    ClientDisconnect,   // this side asked for it
    ConnectFailed,      // no configured server answered
    Timeout,            // no contact within the disconnect time-out
    ServerClosed,       // the server shut down or dropped us normally
    Kicked,             // the server refused something we sent
    ProtocolMismatch,   // the server speaks another protocol version
    BackgroundTimeout,  // the application stayed in the background past the keep-alive
    ServerFull,         // the server holds as many clients as it may: try again later
};
const char* DescribeCause(DisconnectCause cause);
const char* DescribeFailure(FailReason reason);

enum class ClientState { Disconnected, Connecting, Connected, Joining, InRoom, Leaving };

struct ConnectSettings {
    std::string appVersion;   // only clients with the same string meet
    std::string fixedRegion;  // empty: the configured region with the lowest round trip
    uint32_t disconnectTimeoutMs = 10000;
    uint32_t backgroundKeepAliveMs = 10000;
};

struct RoomOptions {
    uint8_t maxPlayers = 2;
    bool visible = true;
    bool open = true;
};

struct RoomState {
    std::string name;
    uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    int master = 0;
    std::vector<int> players;  // actor numbers in join order, the same on every member
};

struct NetObject {
    uint32_t viewId = 0;
    int creator = 0;
    std::string prefab;
    NetValues values;
};

struct RpcCall {
    int sender = 0;
    uint32_t viewId = 0;
    std::string method;
    NetValues args;
};

}  // namespace engine::net
