/*
 * Connects one view to the handlers and callbacks the match sets. An incoming call is looked up in
 * the catalogue, checked, and passed to the handler of its name; clock data goes through
 * onSerialize and onStream instead.
 */
#include "game/multiplayer/manager_channel.h"

#include <spdlog/spdlog.h>

#include "game/multiplayer/rpc_catalogue.h"

using engine::net::RpcTarget;

ManagerChannel::ManagerChannel(engine::net::NetClient& client, uint32_t viewId)
    : m_client(client), m_viewId(viewId) {
    m_client.RegisterView(m_viewId, this);
}

ManagerChannel::~ManagerChannel() {
    m_client.UnregisterView(m_viewId, this);
}

bool ManagerChannel::Rpc(const std::string& method, RpcTarget target, engine::net::NetValues args) {
    return m_client.Rpc(m_viewId, method, target, std::move(args));
}

void ManagerChannel::OnNetRpc(const engine::net::RpcCall& call) {
    const rpc_catalogue::Entry* e = rpc_catalogue::Find(call.method);
    // A call meant for the others never comes back from this device itself.
    bool ok = e && rpc_catalogue::Accepts(call) &&
              (e->target != RpcTarget::Others || call.sender != m_client.LocalActor());
    // A valid call with no handler registered is refused and counted as well, so handlers must be
    // set before calls arrive.
    auto it = m_handlers.find(call.method);
    if (ok && it != m_handlers.end()) {
        auto handler = it->second;  // the handler may replace itself
        handler(call);
        return;
    }
    ++m_refused;
    spdlog::warn("match: refused {} from actor {}", call.method, call.sender);
}

bool ManagerChannel::OnNetSerialize(std::vector<uint8_t>& out) {
    // Returns false when no callback is set.
    return onSerialize && onSerialize(out);
}

void ManagerChannel::OnNetStream(int sender, std::span<const uint8_t> data) {
    // Data from others is dropped silently and does not raise the refused count.
    if (sender == m_client.LocalActor() || sender != Controller()) return;
    if (onStream) onStream(data);
}
