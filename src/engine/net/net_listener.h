#pragma once

#include <cstdint>
#include <span>

#include "engine/net/net_types.h"

namespace engine::net {

// Room and connection events, delivered from NetClient::Service() on the game thread.
// Every method has an empty default so a listener overrides only what it needs.
class NetListener {
public:
    virtual ~NetListener() = default;

    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause) {}
    virtual void OnJoinRandomFailed(FailReason) {}
    virtual void OnCreateRoomFailed(FailReason) {}
    virtual void OnJoinRoomFailed(FailReason) {}
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEntered(int /*actor*/) {}
    virtual void OnPlayerLeft(int /*actor*/) {}
    virtual void OnMasterClientSwitched(int /*newMaster*/) {}
    virtual void OnRoomFlagsChanged() {}
    // Objects created by another member (also those that existed before this client joined).
    virtual void OnInstantiate(const NetObject&) {}
    virtual void OnDestroyedAll() {}
    virtual void OnOwnershipChanged(uint32_t /*viewId*/, int /*owner*/, int /*previous*/) {}
    // Calls and stream records for views that have no registered handler.
    virtual void OnRpc(const RpcCall&) {}
    virtual void OnStream(uint32_t /*viewId*/, int /*sender*/, std::span<const uint8_t>) {}
    virtual void OnOperationRefused(proto::MsgType, RefuseReason) {}
};

// One networked object's side of the traffic: its calls, its outgoing per-tick state while this
// client controls it, and the state that its controller streams.
class NetViewHandler {
public:
    virtual ~NetViewHandler() = default;

    virtual void OnNetRpc(const RpcCall&) {}
    // Fill `out` with this tick's record and return true to send it.
    virtual bool OnNetSerialize(std::vector<uint8_t>& /*out*/) { return false; }
    virtual void OnNetStream(int /*sender*/, std::span<const uint8_t>) {}
    virtual void OnNetOwnerChanged(int /*owner*/, int /*previous*/) {}
};

}  // namespace engine::net
