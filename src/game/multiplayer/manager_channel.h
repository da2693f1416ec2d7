// The match controller's networked object on the realtime client: its remote calls, routed by name to
// the handlers the match registers, and its per-tick record (the game clock). Calls that are not in
// the catalogue, or do not carry its arguments, are refused before a handler sees them; the tick is
// taken only from the object's controller.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/net/net_client.h"
#include "engine/net/net_listener.h"

class ManagerChannel : public engine::net::NetViewHandler {
public:
    using Handler = std::function<void(const engine::net::RpcCall&)>;

    ManagerChannel(engine::net::NetClient& client, uint32_t viewId);
    ~ManagerChannel() override;
    ManagerChannel(const ManagerChannel&) = delete;
    ManagerChannel& operator=(const ManagerChannel&) = delete;

    void On(const std::string& method, Handler handler) { m_handlers[method] = std::move(handler); }
    bool Rpc(const std::string& method, engine::net::RpcTarget target, engine::net::NetValues args = {});

    std::function<bool(std::vector<uint8_t>&)> onSerialize;
    std::function<void(std::span<const uint8_t>)> onStream;

    uint32_t ViewId() const { return m_viewId; }
    bool IsMine() const { return m_client.IsMine(m_viewId); }
    int Controller() const { return m_client.Controller(m_viewId); }
    bool TransferTo(int actor) { return m_client.TransferOwnership(m_viewId, actor); }
    int Refused() const { return m_refused; }

    void OnNetRpc(const engine::net::RpcCall& call) override;
    bool OnNetSerialize(std::vector<uint8_t>& out) override;
    void OnNetStream(int sender, std::span<const uint8_t> data) override;

private:
    engine::net::NetClient& m_client;
    uint32_t m_viewId;
    std::map<std::string, Handler> m_handlers;
    int m_refused = 0;
};
