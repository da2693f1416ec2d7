/*
 * Ties the local match to the room: the match's calls go out through the cue and manager channels,
 * and what arrives is applied to the real table. Attach comes first; it has Bind create both
 * channels with their handlers and hands the match this link. From then on StartShotStream arms
 * the recorder at the start of a turn, FixedUpdate drives it, and the recorder calls back into the
 * ShotHost methods to read or write cue and balls. Outside Bind and Unbind, a set m_client means
 * that both channels exist.
 */
#include "game/multiplayer/online_link.h"

#include <spdlog/spdlog.h>

#include <cmath>

#include "engine/core/time.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/multiplayer/ball_line_up.h"
#include "game/multiplayer/match_clock.h"
#include "game/multiplayer/net_ids.h"
#include "game/multiplayer/table_state.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_controller.h"

using engine::Quaternion;
using engine::Vector3;
using engine::net::RpcCall;
using engine::net::RpcTarget;

namespace {

// A replayed contact point comes from another device; one NaN or infinite part is enough to keep
// that hit from the match.
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

OnlineLink* OnlineLink::Attach(GameManager& gm, engine::net::NetClient& client, int mySeat,
                               std::array<int, 2> seatActors) {
    if (mySeat != 0 && mySeat != 1) {
        spdlog::error("online match: no seat {}", mySeat);
        return nullptr;
    }
    auto* link = gm.gameObject().GetComponent<OnlineLink>();
    if (!link) link = gm.gameObject().AddComponent<OnlineLink>();
    // Bound again only for another client or after Unbind, so a second Attach keeps the channels
    // and the handlers added to them.
    if (link->m_client != &client) link->Bind(gm, client);
    link->m_mySeat = mySeat;
    link->m_actors = seatActors;
    global::iMyIndex = mySeat;
    gm.Use({.link = link});
    link->m_mad.Setup();
    return link;
}

OnlineLink::~OnlineLink() {
    Unbind();
}

void OnlineLink::OnDestroy() {
    // Gives the match its own recorder back, or it would go on calling a link that no longer
    // exists. A match that has since been given another link is left alone.
    if (GameManager* gm = Match(); gm && &gm->Link() == this) gm->Use({.link = &gm->Recorder()});
    Unbind();
}

GameManager* OnlineLink::Match() const {
    // The cast holds because Bind stores nothing but a GameManager in m_gm.
    return static_cast<GameManager*>(m_gm.Get());
}

void OnlineLink::Bind(GameManager& gm, engine::net::NetClient& client) {
    // Leaves the earlier client first, so that it does not go on calling this listener.
    Unbind();
    m_gm = &gm;
    m_client = &client;
    client.AddListener(this);
    m_cue = std::make_unique<CueChannel>(client, net_ids::kCue);
    m_cue->Bind(&m_mad);
    m_cue->onChangeTurn = [this](bool bTurnChange) {
        // Listeners hear that the shot ended before the match moves on to the next turn.
        onShotEnded.Invoke(bTurnChange);
        if (CueController* cue = CueController::Instance)
            cue->RpcChangeTurn(bTurnChange);
        else if (GameManager* g = Match())
            g->MultiTurnEnd(bTurnChange);
    };
    m_manager = std::make_unique<ManagerChannel>(client, net_ids::kManager);
    m_manager->On("MuliBallInitPos", [this](const RpcCall& c) {
        // Only seat 0's device draws the line-up.
        if (c.sender != m_manager->Controller() && c.sender != SeatActor(0)) return;
        BallLineUp l;
        const int a = std::get<int32_t>(c.args[0]), b = std::get<int32_t>(c.args[1]),
                  d = std::get<int32_t>(c.args[2]);
        // A refused line-up reaches neither the match nor the listeners of onLineUp.
        if (!BallLineUp::FromCall(a, b, d, l)) {
            spdlog::warn("online match: line-up ({}, {}, {}) refused", a, b, d);
            return;
        }
        if (GameManager* g = Match()) g->MuliBallInitPos(a, b, d);
        onLineUp.Invoke(a, b, d);
    });
    m_manager->On("MultiTimeOut", [this](const RpcCall& c) {
        GameManager* g = Match();
        // Only the turn player's device calls the time-out, and never while the balls run.
        if (!g || g->m_bGameOver || g->bRunningBall || c.sender != SeatActor(g->m_iTurnIndex)) return;
        onTimeOut.Invoke();
        g->Controls().CloseSkill();
        g->TimeOutWork();
    });
    m_manager->onSerialize = [this](std::vector<uint8_t>& out) {
        GameManager* g = Match();
        if (!g) return false;
        MatchClock::Write(g->m_iTimeCount, out);
        return true;
    };
    m_manager->onStream = [this](std::span<const uint8_t> data) {
        auto seconds = MatchClock::Read(data);
        GameManager* g = Match();
        // A record of the wrong length or with a negative count gives no value, and the clock
        // keeps its time.
        if (seconds && g) g->SetGameClock(*seconds);
    };
}

void OnlineLink::Unbind() {
    // Both OnDestroy and the destructor come here; the second call finds no client and returns.
    if (!m_client) return;
    m_client->RemoveListener(this);
    m_cue.reset();
    m_manager.reset();
    m_client = nullptr;
}

// Gives 0 for a seat other than 0 or 1.
int OnlineLink::SeatActor(int seat) const {
    return seat == 0 || seat == 1 ? m_actors[static_cast<size_t>(seat)] : 0;
}

void OnlineLink::SetSeatActor(int seat, int actor) {
    if (seat == 0 || seat == 1) m_actors[static_cast<size_t>(seat)] = actor;
}

void OnlineLink::FixedUpdate() {
    if (m_client) m_mad.FixedUpdate();
}

// ---------------------------------------------------------------------------------------------------------
// MatchLink

bool OnlineLink::Connected() {
    return m_client && m_client->InRoom();
}

bool OnlineLink::OwnsMatchClock() {
    // Connected() is asked first because m_manager exists only while bound. Offline, the local
    // device counts the time itself.
    return !Connected() || m_manager->IsMine();
}

bool OnlineLink::IsMine() {
    return Connected() && m_cue->OwnsCue();
}

void OnlineLink::RecordHit(int iAct, int type, int otherType, int iCushionType, Vector3 point,
                           Vector3 force) {
    m_mad.AddActionHitBall(iAct, type, otherType, iCushionType, point, force);
}

void OnlineLink::RecordAction(int iAction, float fValue, bool bChange) {
    m_mad.AddAction(iAction, fValue, bChange);
}

void OnlineLink::HandOverCue(GameManager& gm) {
    const int actor = SeatActor(gm.m_iTurnIndex);
    // With a cue rig in the scene the handover goes through it; without one the link passes on the
    // cue, the spin pad and the balls itself.
    if (CueController* cue = CueController::Instance) {
        cue->TakeCue(actor);
    } else {
        TakeCue(actor);
        TakeOverBall(actor);
    }
}

void OnlineLink::StartShotStream(GameManager& gm, bool bHandedOver) {
    // Armed before the event, so listeners find the stream running and the last turn's queue
    // already emptied.
    m_mad.StartSave(true);
    onTurnStarted.Invoke(gm.m_iTurnIndex, bHandedOver);
}

void OnlineLink::StopShotStream() {
    m_mad.StartSave(false);
}

void OnlineLink::TakeCue(int actor) {
    if (!Connected()) return;
    m_cue->TakeCue(actor);
    // The spin pad is a networked object of its own, so it has to be handed over along with the
    // cue.
    m_client->TransferOwnership(net_ids::kSpin, actor);
}

void OnlineLink::TakeOverBall(int actor) {
    if (!Connected()) return;
    // Balls 0 to 3 have the view ids 5 to 8.
    for (int i = 0; i < 4; ++i) m_client->TransferOwnership(net_ids::Ball(i), actor);
}

void OnlineLink::TakeMasterClient(int actor) {
    if (Connected()) m_manager->TransferTo(actor);
}

void OnlineLink::SendBallLineUp(int a, int b, int c) {
    if (Connected()) m_manager->Rpc("MuliBallInitPos", RpcTarget::Others, {a, b, c});
    // The call goes to the others only, so this device's listeners are told here, offline as well.
    onLineUp.Invoke(a, b, c);
}

void OnlineLink::OnlineTimeOut(GameManager& gm) {
    if (!Connected() || !gm.CheckMultiMyTrun()) return;
    if (CueController* cue = CueController::Instance) cue->TimeOutCue();
    // TimeOutWork is not called here: it runs in the handler set in Bind, which this call reaches
    // on the sender's device too.
    m_manager->Rpc("MultiTimeOut", RpcTarget::AllViaServer);
}

void OnlineLink::LeaveRoom(GameManager&) {
    m_mad.StartSave(false);
    // Raised before the disconnect, so listeners can still use the connection.
    onLeaveRoom.Invoke();
    if (m_client && m_client->IsConnected()) m_client->Disconnect();
}

// ---------------------------------------------------------------------------------------------------------
// NetListener

void OnlineLink::OnPlayerLeft(int actor) {
    // 1 - m_mySeat is the other seat, 1 for 0 and 0 for 1; anyone else leaving does not touch the
    // match.
    if (actor != SeatActor(1 - m_mySeat)) return;
    m_mad.StartSave(false);
    if (GameManager* gm = Match()) gm->m_bRoomExitPlayer = true;
    onOpponentLeft.Invoke();
}

void OnlineLink::OnDisconnected(engine::net::DisconnectCause) {
    m_mad.StartSave(false);
}

// ---------------------------------------------------------------------------------------------------------
// ShotHost: the real cue rig and balls.

float OnlineLink::Now() {
    return engine::Time::time();
}

bool OnlineLink::GameOver() {
    GameManager* gm = Match();
    // Without a match the game counts as over, so AddAction records nothing and Replay ends no
    // turn.
    return !gm || gm->m_bGameOver;
}

bool OnlineLink::OwnsCue() {
    return IsMine();
}

CueState OnlineLink::ReadCue() {
    return table_state::ReadCue();
}

void OnlineLink::WriteCue(const CueState& c) {
    table_state::WriteCue(c);
}

BallState OnlineLink::ReadBall(int i) {
    return table_state::ReadBall(Match(), i);
}

void OnlineLink::WriteBall(int i, const BallState& s) {
    table_state::WriteBall(Match(), i, s);
}

void OnlineLink::SendMoveData(const std::vector<uint8_t>& bytes) {
    // Without a channel nothing is sent, and the two totals below stay as they are.
    if (!m_cue) return;
    m_cue->SendMoveData(bytes);
    ++m_recordsSent;
    m_bytesSent += static_cast<int64_t>(bytes.size());
}

void OnlineLink::SendChangeTurn(bool bTurnChange) {
    if (m_cue) m_cue->SendChangeTurn(bTurnChange);
}

void OnlineLink::OnShoot(float force) {
    if (GameManager* gm = Match()) gm->OnShoot(force);
    if (CueController* cue = CueController::Instance) cue->MultiShootEff(force);
}

void OnlineLink::ShowSpark(float power) {
    if (CueController* cue = CueController::Instance) cue->ShowSpark(power);
}

void OnlineLink::OnClickSkill(int skill) {
    // Only the turn player's choice counts; a stray one for this device's own turn is ignored.
    if (GameManager* gm = Match(); gm && gm->m_iTurnIndex != global::iMyIndex) gm->OnClickSkill(skill);
    onReplaySkill.Invoke(skill);
}

void OnlineLink::MultiHitBall(int a, int b, Vector3 p) {
    if (GameManager* gm = Match(); gm && Finite(p)) gm->MultiHitBall(a, b, p);
}

void OnlineLink::MultiHitCushion(int a, int type, Vector3 p) {
    if (GameManager* gm = Match(); gm && Finite(p)) gm->MultiHitCushion(a, type, p);
}

// The shooter's balls were at rest when it sent the last record: so are the watcher's, where it said.
void OnlineLink::MultiTurnEnd(bool bTurnChange) {
    GameManager* gm = Match();
    if (!gm) return;
    // The balls are stopped before the event and the turn's end, so both find the table at rest.
    for (int i = 0; i < gm->BallsInPlay(); ++i)
        if (BallBody* b = gm->Ball(i)) b->Halt();
    onShotEnded.Invoke(bTurnChange);
    gm->MultiTurnEnd(bTurnChange);
}
