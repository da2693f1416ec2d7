/*
 * Turns a networked player object into a seated player on both devices. Start reads the creation
 * values, compares the claimed seat with the creator's place in the room, fills the panel and cue,
 * enters the object in MultiMatchFlow and marks the seat ready. On the owner's device ReadyPlayer
 * then waits for the other seat's mark, starts the match and charges the stake. An object that
 * fails a check takes no seat and sets no mark.
 */
#include "game/online/multi_player.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/net/network_view.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"
#include "game/match/time_limit.h"
#include "game/multiplayer/rpc_catalogue.h"
#include "game/online/launcher_dangu.h"
#include "game/online/multi_match_flow.h"
#include "game/physics/cue_controller.h"
#include "game/physics/cue_data_info.h"

using engine::net::Network;

void MultiPlayer::RegisterPrefab() {
    const std::string path(rpc_catalogue::kPlayerPrefab);
    if (engine::Resources::HasPrefab(path)) return;
    engine::Resources::RegisterPrefab(path, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("MultiPlayer", parent);
        // The view is added before MultiPlayer, whose Awake looks for one and adds its own if
        // there is none.
        go->AddComponent<engine::net::NetworkView>();
        go->AddComponent<MultiPlayer>();
        return go;
    });
}

int MultiPlayer::GetOwner() const {
    return m_view ? m_view->Owner() : 0;
}

void MultiPlayer::Awake() {
    m_view = gameObject().GetComponent<engine::net::NetworkView>();
    if (!m_view) m_view = gameObject().AddComponent<engine::net::NetworkView>();
    m_view->OnRpc("OnBetChipAni", [this](const engine::net::RpcCall& c) {
        // Only this seat's own device says its stake was charged.
        if (!rpc_catalogue::Accepts(c) || c.sender != GetOwner() || std::get<int32_t>(c.args[0]) != m_iIndex)
            return;
        OnBetChipAni(m_iIndex);
    });
}

void MultiPlayer::Start() {
    m_bBetChip = false;
    const engine::net::NetValues& v = m_view->InstantiationData();
    // Outside a room, or without creation values, the object keeps its defaults and takes no seat.
    if (!Network::Client().InRoom() || v.empty()) return;
    // The values may come from the other device, and std::get throws on a wrong kind, so all kinds
    // are compared before the first one is read.
    if (!rpc_catalogue::Matches(v, rpc_catalogue::kPlayerValues.data(),
                                rpc_catalogue::kPlayerValues.size())) {
        spdlog::warn("online: a player object with creation values of the wrong kinds is ignored");
        return;
    }
    m_iIndex = std::get<int32_t>(v[0]);
    m_strName = std::get<std::string>(v[1]);
    m_iPic = std::get<int32_t>(v[2]);
    m_iCue = std::get<int32_t>(v[3]);
    m_iLevel = std::get<int32_t>(v[4]);
    m_strFlag = std::get<std::string>(v[5]);
    m_idx = std::get<int32_t>(v[6]);
    // The seat is the creator's place in the room, whatever the other device claims.
    const engine::net::NetObject* o = Network::Client().FindObject(m_view->ViewId());
    // The owner stands in for the creator only when the client has no record of the object.
    const int creator = o ? o->creator : GetOwner();
    if ((m_iIndex != 0 && m_iIndex != 1) || !LauncherDangu::Instance ||
        LauncherDangu::Instance->SeatOf(creator) != m_iIndex) {
        spdlog::warn("online: a player object claims seat {} of another player; ignored", m_iIndex);
        return;
    }
    GameManager* gm = GameManager::Instance;
    MultiMatchFlow* flow = MultiMatchFlow::Instance;
    if (!gm || !flow) return;
    if (PlayerInfo* panel = gm->Panel(m_iIndex)) {
        panel->SetInfo(m_strName, m_iLevel, m_strFlag, m_iPic);
        // Clamped because a number sent by a device is about to index the cue table.
        const int cue = std::clamp(m_iCue, 0, CueDataInfo::kCount - 1);
        if (panel->m_TimeLimit)
            panel->m_TimeLimit->SetLimitTime(CueDataInfo::cues[static_cast<size_t>(cue)].iTime);
        panel->InitAll();
    }
    flow->m_multiPlayer[static_cast<size_t>(m_iIndex)] = this;
    flow->m_player[static_cast<size_t>(m_iIndex)] = &gameObject();
    flow->m_seatIdx[static_cast<size_t>(m_iIndex)] = m_idx;
    // Set on both devices; the other seat's ReadyPlayer waits for this mark.
    gm->m_bReadyMulti[static_cast<size_t>(m_iIndex)] = true;
    if (CueController* cue = CueController::Instance) cue->MakeCue(m_iCue, m_iIndex);
    // Restricted to the owner, so that each device starts the match once and pays only its own
    // stake.
    if (m_view->IsMine()) StartRoutine(ReadyPlayer());
}

engine::Routine MultiPlayer::ReadyPlayer() {
    // With two seats, 1 - seat is the other one: 0 gives 1 and 1 gives 0.
    const size_t seat = static_cast<size_t>(m_iIndex), other = 1 - seat;
    co_await engine::WaitUntil([other] {
        GameManager* gm = GameManager::Instance;
        return gm && gm->m_bReadyMulti[other];
    });
    GameManager* gm = GameManager::Instance;
    MultiMatchFlow* flow = MultiMatchFlow::Instance;
    if (!gm || !flow) co_return;
    gm->m_bReadyMulti[seat] = false;
    if (seat == 0) gm->MultiSetupBallPos();
    co_await engine::WaitSeconds(kReadyDelay);
    flow->MultiStartGame();
    // Passing the view sends the coin animation through this object, where the handler set in
    // Awake checks the sender and the seat.
    flow->ChargeStake(m_view);
}

void MultiPlayer::OnBetChipAni(int seat) {
    if (MultiMatchFlow::Instance) MultiMatchFlow::Instance->OnBetChipAni(seat);
}

// Empties the seat's slot so that it does not point to a destroyed object. m_seatIdx stays,
// because the settlement needs it after the opponent has left.
void MultiPlayer::OnDestroy() {
    if (MultiMatchFlow* flow = MultiMatchFlow::Instance)
        for (MultiPlayer*& p : flow->m_multiPlayer)
            if (p == this) p = nullptr;
}
