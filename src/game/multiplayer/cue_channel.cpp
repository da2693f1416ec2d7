/*
 * Sends shot records and turn answers through one view, which stays registered for the lifetime of
 * the object. Incoming calls must pass the catalogue and come from another actor, then are routed
 * by method and by whether the sender controls the cue.
 */
#include "game/multiplayer/cue_channel.h"

#include <spdlog/spdlog.h>

#include "game/multiplayer/multi_action_data.h"
#include "game/multiplayer/rpc_catalogue.h"

using engine::net::RpcTarget;

CueChannel::CueChannel(engine::net::NetClient& client, uint32_t viewId) : m_client(client), m_viewId(viewId) {
    m_client.RegisterView(m_viewId, this);
}

CueChannel::~CueChannel() {
    m_client.UnregisterView(m_viewId, this);
}

void CueChannel::SendMoveData(const std::vector<uint8_t>& bytes) {
    m_client.Rpc(m_viewId, "SendMoveData", RpcTarget::Others, {bytes});
}

void CueChannel::SendChangeTurn(bool bTurnChange) {
    m_client.Rpc(m_viewId, "RpcChangeTurn", RpcTarget::Others, {bTurnChange});
}

void CueChannel::OnNetRpc(const engine::net::RpcCall& call) {
    // Asked anew for each call, so the roles follow the cue when it changes hands.
    bool fromShooter = call.sender == m_client.Controller(m_viewId);
    bool ok = rpc_catalogue::Accepts(call) && call.sender != m_client.LocalActor();
    if (ok && call.method == "SendMoveData" && fromShooter) {
        // With nothing bound, the record is dropped without counting as refused.
        if (m_mad) m_mad->SendMoveData(std::get<std::vector<uint8_t>>(call.args[0]));
        return;
    }
    if (ok && call.method == "RpcChangeTurn" && !fromShooter) {
        if (onChangeTurn) onChangeTurn(std::get<bool>(call.args[0]));
        return;
    }
    ++m_refused;
    spdlog::warn("cue: refused {} from actor {}", call.method, call.sender);
}
