// The cue object's traffic on the realtime client: the shot records and the end-of-shot answer. It
// sends for MultiActionData and hands it what arrives, after checking each call against the catalogue
// and its sender: records only from the cue's controller (the shooter), the turn answer only from
// the other member (the watcher).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/net/net_client.h"
#include "engine/net/net_listener.h"

class MultiActionData;

class CueChannel : public engine::net::NetViewHandler {
public:
    CueChannel(engine::net::NetClient& client, uint32_t viewId);
    ~CueChannel() override;
    CueChannel(const CueChannel&) = delete;
    CueChannel& operator=(const CueChannel&) = delete;

    void Bind(MultiActionData* mad) { m_mad = mad; }
    std::function<void(bool bTurnChange)> onChangeTurn;  // CueController.RpcChangeTurn

    bool Connected() const { return m_client.InRoom(); }
    bool OwnsCue() const { return m_client.IsMine(m_viewId); }
    bool TakeCue(int actor) { return m_client.TransferOwnership(m_viewId, actor); }
    void SendMoveData(const std::vector<uint8_t>& bytes);
    void SendChangeTurn(bool bTurnChange);

    int Refused() const { return m_refused; }

    void OnNetRpc(const engine::net::RpcCall& call) override;

private:
    engine::net::NetClient& m_client;
    uint32_t m_viewId;
    MultiActionData* m_mad = nullptr;
    int m_refused = 0;
};
