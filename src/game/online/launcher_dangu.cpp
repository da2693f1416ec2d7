/*
 * Takes an online player from connecting to a seated match and handles the ways out. Start waits a
 * second and calls Connect; the client's callbacks then lead through JoinOrCreate and OnJoinedRoom
 * to OnPlayerEntered, where the room's master closes the room and sends MakePlayer to both
 * devices. Each device works out its own seat from the player list, attaches the match link and
 * creates its player. Losing the other player or the connection during a match ends in a status
 * text and the exit button.
 */
#include "game/online/launcher_dangu.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/prefs.h"
#include "engine/core/routine.h"
#include "engine/net/network_view.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/multiplayer/net_ids.h"
#include "game/multiplayer/online_link.h"
#include "game/multiplayer/rpc_catalogue.h"
#include "game/online/multi_match_flow.h"
#include "game/online/multi_popup.h"
#include "game/screens/game_over.h"
#include "game/server/server_mgr.h"

using engine::net::Network;

namespace {

const char* ModeName(int mode) {
    return mode == GameMode::FourBall ? "FourBall" : "ThreeBall";
}

// These names become part of the version string, so renaming one separates this build from those
// that use the old name.
const char* TypeName(int type) {
    switch (type) {
        case GameType::FightMode:
            return "FightMode";
        case GameType::NormalMode:
            return "NormalMode";
        case GameType::SingleMode:
            return "SingleMode";
        case GameType::DoubleMode:
            return "DoubleMode";
        default:
            return "Mission";
    }
}

}  // namespace

// Sent as the app version, which keeps players of different modes, types or room numbers apart.
// With version 3, four-ball, fight mode and room 2 it reads "Mode-Multi-3-FourBall-FightMode-2".
std::string LauncherDangu::VersionString() {
    const GameModeData& m = global::gameMode;
    return "Mode-Multi-" + std::to_string(global::MultiVersion) + "-" + ModeName(m.iMode) + "-" +
           TypeName(m.iType) + "-" + std::to_string(m.iRoom);
}

// Stored choices 1 to 12 index m_server directly; anything else, including the 0 that Awake saves
// on a first run, gives an empty name.
std::string LauncherDangu::RegionOf(int stored) {
    return stored >= 1 && stored <= 12 ? m_server[static_cast<size_t>(stored)] : "";
}

engine::net::NetClient& LauncherDangu::Client() const {
    return Network::Client();
}

// The seat is the place in the room's player list: with actors 5 and 9, actor 9 has seat 1. An
// actor not in the list also gets 0, so a 0 does not prove that it is present.
int LauncherDangu::SeatOf(int actor) const {
    const auto& players = Client().Room().players;
    auto it = std::find(players.begin(), players.end(), actor);
    return it == players.end() ? 0 : static_cast<int>(it - players.begin());
}

void LauncherDangu::Awake() {
    maxPlayersPerRoom = 2;
    int stored = engine::Prefs::GetInt(kRegionPref, -1);
    if (stored == -1) {
        stored = 0;
        engine::Prefs::SetInt(kRegionPref, 0);
        engine::Prefs::Save();
    }
    m_fixedRegion = RegionOf(stored);

    m_view = gameObject().GetComponent<engine::net::NetworkView>();
    if (!m_view) m_view = gameObject().AddComponent<engine::net::NetworkView>();
    m_view->SetViewId(net_ids::kLauncher);
    // The handler is registered before any connection is opened, so a MakePlayer call cannot
    // arrive without one.
    m_view->OnRpc("MakePlayer", [this](const engine::net::RpcCall& call) {
        // Only the room's master starts the match.
        if (!rpc_catalogue::Accepts(call) || call.sender != Client().Room().master) return;
        MakePlayer();
    });
    Client().AddListener(this);
    m_bListening = true;
}

void LauncherDangu::Start() {
    if (global::gameMode.iMenu != MenuMode::Multi) return;
    StartRoutine(StartConnect());
}

engine::Routine LauncherDangu::StartConnect() {
    co_await engine::WaitSeconds(1);
    Connect(false);
}

void LauncherDangu::OnDestroy() {
    // The listener is removed first, so that the disconnect below does not call back into an
    // object being destroyed.
    if (m_bListening) Client().RemoveListener(this);
    m_bListening = false;
    // Leaving the scene always leaves the room.
    if (Client().IsConnected() || Client().State() == engine::net::ClientState::Connecting)
        Client().Disconnect();
}

void LauncherDangu::Status(const std::string& text) {
    if (m_txtMsg) m_txtMsg->text = text;
}

// Acts as a switch: with a connection open or still being made, false only closes it and returns
// false, while true closes it and opens a new one. A true result means that an attempt was made,
// not that it succeeded.
bool LauncherDangu::Connect(bool bForce) {
    engine::net::NetClient& c = Client();
    const bool wasConnected = c.State() != engine::net::ClientState::Disconnected;
    if (wasConnected) {
        isConnecting = false;
        if (c.InRoom()) c.LeaveRoom();
        c.Disconnect();
        if (!bForce) return false;
    }
    engine::net::ConnectSettings settings;
    settings.appVersion = VersionString();
    settings.fixedRegion = m_fixedRegion;
    settings.disconnectTimeoutMs = kDisconnectTimeoutMs;
    settings.backgroundKeepAliveMs = kBackgroundKeepAliveMs;
    if (!c.Connect(settings)) {
        // No region configured or no socket: the same as a lost connection.
        spdlog::warn("online: cannot connect as {}", settings.appVersion);
        // ConnectFailed gets past the filter in OnDisconnected, which holds back only
        // ClientDisconnect notices, so the player sees the message and the exit button.
        OnDisconnected(engine::net::DisconnectCause::ConnectFailed);
        return true;
    }
    if (!wasConnected) Status("Connecting...");
    return true;
}

void LauncherDangu::DissConnect() {
    engine::net::NetClient& c = Client();
    if (c.InRoom()) c.LeaveRoom();
    c.Disconnect();
}

engine::net::RoomOptions LauncherDangu::Options() const {
    engine::net::RoomOptions options;
    options.maxPlayers = maxPlayersPerRoom;
    options.visible = true;
    options.open = true;
    return options;
}

void LauncherDangu::CreateRoom() {
    // A request refused on the spot ends like one that fails later: OnCreateRoomFailed drops the
    // connection.
    if (!Client().CreateRoom(Options())) OnCreateRoomFailed(engine::net::FailReason{});
}

// One request: the service either seats this player in an open room of the version or opens one, so
// two players asking at once cannot both end up waiting in rooms of their own.
void LauncherDangu::JoinOrCreate() {
    if (!Client().JoinRandomOrCreateRoom(Options())) OnCreateRoomFailed(engine::net::FailReason{});
}

// The flag is set in OnConnectedToMaster and cleared here, so an attempt that never got that far
// reports no leave, and a second disconnect notice does not report it twice.
void LauncherDangu::ReportLeave() {
    if (!m_bLeavePending) return;
    m_bLeavePending = false;
    if (ServerMgr::Instance)
        ServerMgr::Instance->ConnectUser(global::iMultiIndex, global::iMultiRoomIndex, -1);
}

void LauncherDangu::OnConnectedToMaster() {
    m_bLeavePending = true;
    Status("Joining Room...");
    JoinOrCreate();
    if (ServerMgr::Instance)
        ServerMgr::Instance->CheckUser(global::iMultiIndex, global::iMultiRoomIndex,
                                       ReportedCount(Client().CountOfPlayers()));
}

void LauncherDangu::OnJoinRandomFailed(engine::net::FailReason) {
    CreateRoom();
}

void LauncherDangu::OnCreateRoomFailed(engine::net::FailReason) {
    DissConnect();
}

void LauncherDangu::OnJoinedRoom() {
    isConnecting = true;
    // The list includes this player, so a size of 1 means nobody else is here yet. The second
    // player to join only shows the text; the start comes from the master.
    if (Client().Room().players.size() <= 1) {
        Status("Waiting...");
        MultiPopup::ShowBtn(true);
    } else {
        Status("Connected!");
    }
}

void LauncherDangu::OnPlayerEntered(int) {
    engine::net::NetClient& c = Client();
    // Just one device may start the match, and only once the room is full. The balls, the game and
    // the closed room are dealt with before MakePlayer goes out, since that call creates the
    // players.
    if (!c.IsMasterClient() || c.Room().players.size() != maxPlayersPerRoom) return;
    MultiPopup::ShowBtn(false);
    Status("Connected!");
    if (MultiMatchFlow* flow = MultiMatchFlow::Instance) flow->MultiBallInit(true);
    if (GameManager* gm = GameManager::Instance) gm->GameInit();
    c.SetRoomOpen(false);
    SendCreatePlayer();
}

void LauncherDangu::SendCreatePlayer() {
    // Set before sending, so another player entering does not start the match a second time.
    if (m_bStartPlay) return;
    m_bStartPlay = true;
    m_view->Rpc("MakePlayer", engine::net::RpcTarget::AllViaServer);
}

// Runs on both devices from the same call; only the seat differs, as each looks up its own actor.
void LauncherDangu::MakePlayer() {
    engine::net::NetClient& c = Client();
    const int seat = SeatOf(c.LocalActor());
    // The seats are known now: the match's link learns whose device each seat is before any call of
    // the match (line-up, time-out, shot stream) can come from the other.
    const auto& players = c.Room().players;
    if (GameManager* gm = GameManager::Instance; gm && players.size() >= 2)
        OnlineLink::Attach(*gm, c, seat, {players[0], players[1]});
    if (MultiMatchFlow* flow = MultiMatchFlow::Instance) flow->CreatePlayerMulti(seat);
}

void LauncherDangu::OnPlayerLeft(int) {
    // The shot stream stops first, whether or not the match is over. After the end the result
    // screen is told which seat left: seat 0 here reports seat 1.
    if (MultiMatchFlow* flow = MultiMatchFlow::Instance) flow->StopShotStream();
    GameManager* gm = GameManager::Instance;
    if (gm) gm->m_bRoomExitPlayer = true;
    if (gm && gm->m_bGameOver) {
        if (GameOver::Instance) GameOver::Instance->OnExitOtherPlayer(1 - global::iMyIndex);
        return;
    }
    Status(global::GetValue("DISSCONNECT_USER"));
    MultiPopup::ShowExitBtn(true);
}

void LauncherDangu::OnDisconnected(engine::net::DisconnectCause cause) {
    // The old connection's notice after Connect(true) already opened a new one.
    if (cause == engine::net::DisconnectCause::ClientDisconnect &&
        Client().State() != engine::net::ClientState::Disconnected)
        return;
    isConnecting = false;
    // Comes before the game-over return, so the leave is reported even when the match has ended
    // and only the button and text are skipped.
    ReportLeave();
    GameManager* gm = GameManager::Instance;
    if (gm && gm->m_bGameOver) return;
    MultiPopup::ShowExitBtn(true);
    Status(global::GetValue("SERVER_DISCONNECT"));
}
