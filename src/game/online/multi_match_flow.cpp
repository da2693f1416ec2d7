/*
 * Runs the table's side of an online match: it creates this device's player object, switches
 * between waiting practice and the real game, moves the stakes and relays emoticons and rematch
 * votes. Awake puts handlers on the link's manager channel; ClickEmoticon and SendRematch send
 * calls that the server returns to both devices, the sender included, and the handlers act on them
 * there. The first match is started by MultiPlayer, a rematch by the routine here, and both end in
 * MultiStartGame. global::iMyIndex, set when the player object is created, tells which seat this
 * device acts for.
 */
#include "game/online/multi_match_flow.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/routine.h"
#include "engine/net/network_view.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/core/snd_ui.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"
#include "game/multiplayer/net_ids.h"
#include "game/multiplayer/online_link.h"
#include "game/multiplayer/rpc_catalogue.h"
#include "game/online/emo_item.h"
#include "game/online/launcher_dangu.h"
#include "game/online/multi_player.h"
#include "game/physics/cue_controller.h"
#include "game/player/my_info.h"
#include "game/screens/game_over.h"
#include "game/server/server_mgr.h"
#include "game/uimotion/coin_fly_mgr.h"

using engine::net::NetValues;
using engine::net::Network;
using engine::net::RpcCall;
using engine::net::RpcTarget;

namespace {

// std::get throws when the argument is of another kind, so this is only for calls whose argument
// kinds are already known to fit.
int IntArg(const RpcCall& c, size_t i) {
    return std::get<int32_t>(c.args[i]);
}

bool IsSeat(int seat) {
    return seat == 0 || seat == 1;
}

}  // namespace

// Both indexes are clamped to the table: an iMultiIndex of 7 reads row 3, and a negative one reads
// row 0.
int MultiMatchFlow::Stake() {
    const size_t row = static_cast<size_t>(std::clamp(global::iMultiIndex, 0, 3));
    const size_t col = static_cast<size_t>(std::clamp(global::gameMode.iRoom, 0, 4));
    return global::roomdata[row][col].iChip;
}

bool MultiMatchFlow::Connected() {
    return Network::Client().InRoom();
}

GameManager* MultiMatchFlow::Gm() const {
    return GameManager::Instance;
}

// A seat is a place in the room's player list: with players {4, 9}, actor 9 has seat 1. The -1 for
// an unknown actor equals no seat, so the handlers drop such a call.
int MultiMatchFlow::SenderSeat(int actor) {
    const auto& players = Network::Client().Room().players;
    auto it = std::find(players.begin(), players.end(), actor);
    return it == players.end() ? -1 : static_cast<int>(it - players.begin());
}

// The match's link (on the same object, put there first) carries the manager's calls: the line-up,
// the time-out and the clock are its own; the calls of the match around the table are added here.
void MultiMatchFlow::Awake() {
    m_link = gameObject().GetComponent<OnlineLink>();
    if (!m_link) {
        spdlog::error("online: the match flow has no link on its object");
        return;
    }
    // A call that names a seat must come from that seat's device.
    auto fromSeat = [](const RpcCall& c, int seat) { return IsSeat(seat) && SenderSeat(c.sender) == seat; };
    ManagerChannel& manager = m_link->Manager();
    manager.On("OnSendRematch", [this, fromSeat](const RpcCall& c) {
        if (fromSeat(c, IntArg(c, 0))) OnSendRematch(IntArg(c, 0));
    });
    manager.On("SendEmoticon", [this, fromSeat](const RpcCall& c) {
        if (fromSeat(c, IntArg(c, 0))) SendEmoticon(IntArg(c, 0), IntArg(c, 1));
    });
    manager.On("OnBetChipAni", [this, fromSeat](const RpcCall& c) {
        if (fromSeat(c, IntArg(c, 0))) OnBetChipAni(IntArg(c, 0));
    });
    m_link->onTimeOut.Subscribe([this] {
        if (GameManager* gm = Gm()) gm->Show().TurnBanner(3);
    });
    // Leaving the table leaves the room; the game server hears of it once.
    m_link->onLeaveRoom.Subscribe([] {
        if (LauncherDangu* l = LauncherDangu::Instance) {
            l->DissConnect();
            l->ReportLeave();
        }
    });
}

void MultiMatchFlow::Start() {
    StartRoutine(EmptySeat());
}

// Until an opponent sits down the other panel says it waits for one (the panels start with the names
// of a local game).
engine::Routine MultiMatchFlow::EmptySeat() {
    co_await engine::NextFrame();
    GameManager* gm = Gm();
    PlayerInfo* panel = gm ? gm->Panel(1) : nullptr;
    // Checked after the wait, because an opponent may have sat down during that frame;
    // m_multiPlayer[1] is then set and the panel keeps the opponent's data.
    if (!panel || m_multiPlayer[1] || global::gameMode.iMenu != MenuMode::Multi) co_return;
    if (panel->m_txtWait) panel->m_txtWait->text = global::GetValue("WAIT");
    panel->Show(false);
}

void MultiMatchFlow::CreatePlayerMulti(int seat) {
    if (!IsSeat(seat)) return;
    global::iMyIndex = seat;
    const MyInfo* me = MyInfo::current.get();
    const int idx = ServerMgr::Instance ? static_cast<int>(ServerMgr::Instance->m_login.idx) : 0;
    // MultiPlayer::Start reads these back by position: seat, name, picture, cue, level, flag,
    // member id. A change of order or kind must be made there and in kPlayerValues too, or the
    // object is ignored and its seat does not become ready.
    NetValues values{int32_t{seat},
                     me ? me->Info.name : std::string(),
                     int32_t{me ? me->Info.iPic : 1},
                     int32_t{me ? me->Info.iCurrentCue : 0},
                     int32_t{me ? me->GetLevel() : 1},
                     me ? me->GetFlag() : std::string(),
                     int32_t{idx}};
    // Instantiate is given only the path, so the prefab has to be registered under it first.
    MultiPlayer::RegisterPrefab();
    m_player[static_cast<size_t>(seat)] =
        Network::Instantiate(std::string(rpc_catalogue::kPlayerPrefab), std::move(values));
}

// Clears what the last game or the waiting practice left behind: type, flags, score, panels and
// moving balls. With bFirstPractice the panel of seat 1 is not reset.
void MultiMatchFlow::MultiBallInit(bool bFirstPractice) {
    GameManager* gm = Gm();
    if (!gm) return;
    global::gameMode.iType = gm->m_originMultiType;
    global::gameMode.bWaitingPractice = false;
    gm->m_bRoomExitPlayer = false;
    gm->m_bGameOver = false;
    if (CueController* cue = CueController::Instance) cue->OnMove(true);
    // Nobody owns the cue until the first turn hands it out; meanwhile the master controls it.
    if (CueController* cue = CueController::Instance) cue->TakeCue(0);
    if (gm->IsCameraFlipped()) gm->OnClickCameraRotation();
    global::score = {};
    if (PlayerInfo* p = gm->Panel(0)) p->InitAll();
    if (!bFirstPractice)
        if (PlayerInfo* p = gm->Panel(1)) p->InitAll();
    for (int i = 0; i < gm->BallsInPlay(); ++i)
        if (BallBody* b = gm->Ball(i)) b->Halt();
    gm->StopBallAll();
    gm->bStart = false;
    gm->bReplay = false;
    // The listeners are told last, so they find the balls halted and the score already cleared.
    gm->OnEndTurn.Invoke();
    gm->evOnChangeCueBall.Invoke(0);
}

// Lets the player shoot alone while waiting. Only the current type becomes SingleMode;
// m_originMultiType still holds the chosen one, from which MultiBallInit and MultiStartGame
// restore it.
void MultiMatchFlow::MultiPracticeGame() {
    GameManager* gm = Gm();
    if (!gm) return;
    global::gameMode.iType = GameType::SingleMode;
    global::gameMode.bWaitingPractice = true;
    gm->ShowBall(true);
    if (CueController* cue = CueController::Instance)
        cue->MakeCue(MyInfo::current ? MyInfo::current->Info.iCurrentCue : 0, 0);
    if (gm->m_multiPanel) gm->m_multiPanel->SetActive(false);
    gm->SettingGame();
}

void MultiMatchFlow::MultiStartGame() {
    GameManager* gm = Gm();
    if (!gm) return;
    global::gameMode.iType = gm->m_originMultiType;
    global::gameMode.bWaitingPractice = false;
    if (gm->m_multiPanel) gm->m_multiPanel->SetActive(false);
    // Comes after the type is restored, so that the game is set up with the match's type and not
    // with the SingleMode of the waiting practice.
    gm->SettingGame();
    gm->m_iTimeCount = 0;
    // Seat 0 keeps the manager object, and with it the game clock.
    if (m_link && global::iMyIndex == 0) gm->TakeMasterClient(m_link->SeatActor(0));
}

// The stake is taken by asking for a negative amount: a stake of 500 is requested as -500.
// m_iStakeCharges counts requests, so it goes up before the server has answered.
void MultiMatchFlow::ChargeStake(engine::net::NetworkView* view) {
    if (!ServerMgr::Instance) return;
    ++m_iStakeCharges;
    const int seat = global::iMyIndex;
    // The answer comes later, when the player object may already be destroyed. The callback
    // therefore keeps a Ref it can test and the view's id, not the raw view pointer.
    engine::Ref<engine::GameObject> holder(view ? &view->gameObject() : &gameObject());
    const uint32_t viewId = view ? view->ViewId() : 0;
    ServerMgr::Instance->GetChip(-Stake(), 0, [this, holder, viewId, seat](int r) {
        if (r != 1 || !holder.Get()) return;
        if (auto* player = holder.Get()->GetComponent<MultiPlayer>()) player->m_bBetChip = true;
        if (!Connected()) return;
        // Id 0 is the rematch case, where no view was passed. Otherwise the view is looked up
        // again, and one that went away in the meantime sends no call.
        if (viewId == 0) {
            if (m_link) m_link->Manager().Rpc("OnBetChipAni", RpcTarget::AllViaServer, {int32_t{seat}});
        } else if (engine::net::NetworkView* v = Network::FindView(viewId)) {
            v->Rpc("OnBetChipAni", RpcTarget::AllViaServer, {int32_t{seat}});
        }
    });
}

void MultiMatchFlow::StopShotStream() {
    if (m_link) m_link->StopShotStream();
}

// The sender's own bubble also waits for the call to come back from the server, so both devices
// show it through SendEmoticon.
void MultiMatchFlow::ClickEmoticon(int n) {
    if (Connected() && m_link)
        m_link->Manager().Rpc("SendEmoticon", RpcTarget::AllViaServer,
                              {int32_t{global::iMyIndex}, int32_t{n}});
}

void MultiMatchFlow::SendEmoticon(int seat, int n) {
    GameManager* gm = Gm();
    PlayerInfo* panel = gm ? gm->Panel(seat) : nullptr;
    if (!panel) return;
    if (auto* emo = panel->gameObject().GetComponentInChildren<EmoItem>(true)) emo->ShowEmoticon(n);
}

// Hides the balls here at once, but the vote counts only when the call returns and OnSendRematch
// records it.
void MultiMatchFlow::SendRematch(int seat) {
    if (!Connected()) return;
    if (GameManager* gm = Gm()) gm->ShowBall(false);
    if (m_link) m_link->Manager().Rpc("OnSendRematch", RpcTarget::AllViaServer, {int32_t{seat}});
}

// Runs on both devices for each vote. After seat 0's vote the flags are {true, false} and the
// method stops at the check below; seat 1's vote makes them {true, true} and the rematch begins. A
// second vote from the same seat changes no flag.
void MultiMatchFlow::OnSendRematch(int seat) {
    GameManager* gm = Gm();
    if (!gm || !IsSeat(seat)) return;
    gm->m_bRematchMulti[static_cast<size_t>(seat)] = true;
    gm->Sound().PlaySnd(SNDUI::CONNECT, 1);
    if (GameOver::Instance) GameOver::Instance->RematchTag(seat);
    if (!gm->m_bRematchMulti[0] || !gm->m_bRematchMulti[1]) return;
    if (GameOver::Instance) GameOver::Instance->HideResult();
    // Cleared before the new match, so that the next rematch needs both votes again.
    gm->m_bRematchMulti = {false, false};
    MultiBallInit(false);
    gm->GameInit();
    StartRoutine(TimeMultiRematch());
}

engine::Routine MultiMatchFlow::TimeMultiRematch() {
    if (GameManager* gm = Gm()) gm->MultiSetupBallPos();
    // Each device runs this routine and pays its own stake. Null sends the coin animation through
    // the manager.
    ChargeStake(nullptr);
    co_await engine::WaitSeconds(MultiPlayer::kReadyDelay);
    MultiStartGame();
}

void MultiMatchFlow::OnBetChipAni(int seat) {
    // Counted even when the scene has no CoinFlyMgr to show the coins.
    if (IsSeat(seat)) ++m_iChipsShown[static_cast<size_t>(seat)];
    if (CoinFlyMgr::Instance)
        CoinFlyMgr::Instance->SetCoin(
            seat, [] {}, 0);
}

void MultiMatchFlow::OnClickMultiOK() {
    GameManager* gm = Gm();
    LauncherDangu* launcher = LauncherDangu::Instance;
    if (!gm || !launcher) return;
    // Copied before DissConnect, because the settlement below depends on whether the connection
    // still stood at the click.
    const bool inRoom = launcher->isConnecting;
    launcher->DissConnect();
    // No match has started, so no stake is settled.
    if (!launcher->m_bStartPlay) {
        gm->Controls().LoadMenu();
        return;
    }
    const int me = global::iMyIndex, other = 1 - me;
    const PlayerInfo* panel = gm->Panel(me);
    const int s = panel ? panel->m_iScore : 0;
    const int stake = Stake();
    ServerMgr* server = ServerMgr::Instance;
    // m_seatIdx keeps the member id after the opponent's object is destroyed, so it can still be
    // used here. 0 means no known member and skips the penalty.
    const int opponent = IsSeat(other) ? m_seatIdx[static_cast<size_t>(other)] : 0;
    // In both branches a score of 0 or less adds the stake to this player's chips. Only from
    // inning 2 on is the opponent also sent minus the stake. A score above 0 while still in the
    // room ends in GameOver(other) and not in the menu.
    if (global::iInning >= 2) {
        if (s <= 0 && server) server->GetChip(stake, 0, nullptr);
        if (server && opponent > 0) server->PenaltiChip(opponent, -stake);
        if (inRoom && s > 0) {
            gm->GameOver(other);
            return;
        }
    } else {
        if (s > 0 && inRoom) {
            gm->GameOver(other);
            return;
        }
        if (s <= 0 && server) server->GetChip(stake, 0, nullptr);
    }
    launcher->ReportLeave();
    gm->Controls().LoadMenu();
}
