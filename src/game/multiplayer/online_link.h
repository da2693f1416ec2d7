// The match of the Game scene played online: the match controller's link to the realtime client, the
// shot stream's host on the real table, and the scene's networked objects (cue, spin pad, balls,
// match controller). It lives on the match controller's object and goes with the scene.
//
//   // in the room, once both seats are known (seat 0 created the room):
//   OnlineLink* link = OnlineLink::Attach(*gm, engine::net::Network::Client(), mySeat, {actor0, actor1});
//   link->Manager().On("SendEmoticon", [](const engine::net::RpcCall& c) { ... });
//   gm->MultiSetupBallPos();  // seat 0: the three-ball line-up, sent to the other
//   gm->SettingGame();        // the turn routine starts; the first turn hands the cue to seat 0
//
// The shooter records the cue and the balls every 11th physics step and at each action; the watcher
// replays the records on its table, and both end each shot in GameManager::MultiTurnEnd. The client
// must outlive the link (the game's Network::Client() does).
#pragma once

#include <array>
#include <memory>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/net/net_client.h"
#include "engine/net/net_listener.h"
#include "game/match/match_seams.h"
#include "game/multiplayer/cue_channel.h"
#include "game/multiplayer/manager_channel.h"
#include "game/multiplayer/multi_action_data.h"

class GameManager;
class CueController;

class OnlineLink : public engine::Component,
                   public MatchLink,
                   public ShotHost,
                   public engine::net::NetListener {
public:
    // Puts gm's match online on client for the local seat (0 or 1), each seat's actor number given;
    // sets global::iMyIndex and hands gm this link. Calling it again re-seats the same link. Null when
    // the seat is not 0 or 1.
    static OnlineLink* Attach(GameManager& gm, engine::net::NetClient& client, int mySeat,
                              std::array<int, 2> seatActors);

    ~OnlineLink() override;

    int MySeat() const { return m_mySeat; }
    int SeatActor(int seat) const;
    void SetSeatActor(int seat, int actor);
    engine::net::NetClient& Client() { return *m_client; }
    MultiActionData& Recorder() { return m_mad; }
    // The shot stream this device sent: records and their compressed bytes.
    int64_t RecordsSent() const { return m_recordsSent; }
    int64_t BytesSent() const { return m_bytesSent; }
    CueChannel& Cue() { return *m_cue; }
    ManagerChannel& Manager() { return *m_manager; }

    // What the menus and panels around the match follow.
    engine::Event<int, bool> onTurnStarted;  // (seat whose turn starts, the cue was handed over)
    engine::Event<bool> onShotEnded;         // the shot's end reached this device (bTurnChange)
    engine::Event<int, int, int> onLineUp;   // the three-ball line-up, drawn here or received
    engine::Event<int> onReplaySkill;        // the shooter chose a skill (GameManager.OnClickSkill)
    engine::Event<> onTimeOut;               // "MultiTimeOut" arrived: the time-out notice
    engine::Event<> onOpponentLeft;          // the other player left the room
    engine::Event<> onLeaveRoom;             // this player leaves the match

    // MatchLink
    bool OwnsMatchClock() override;
    bool IsMine() override;
    void RecordHit(int iAct, int type, int otherType, int iCushionType, engine::Vector3 point,
                   engine::Vector3 force) override;
    void OnlineTimeOut(GameManager& gm) override;
    void LeaveRoom(GameManager& gm) override;
    void MissionNextTurn(GameManager&) override {}
    bool Connected() override;
    void RecordAction(int iAction, float fValue, bool bChange) override;
    void HandOverCue(GameManager& gm) override;
    void StartShotStream(GameManager& gm, bool bHandedOver) override;
    void StopShotStream() override;
    void TakeCue(int actor) override;
    void TakeOverBall(int actor) override;
    void TakeMasterClient(int actor) override;
    void SendBallLineUp(int a, int b, int c) override;

    // ShotHost
    float Now() override;
    bool GameOver() override;
    bool OwnsCue() override;
    CueState ReadCue() override;
    void WriteCue(const CueState& c) override;
    BallState ReadBall(int i) override;
    void WriteBall(int i, const BallState& b) override;
    void SendMoveData(const std::vector<uint8_t>& bytes) override;
    void SendChangeTurn(bool bTurnChange) override;
    void OnShoot(float force) override;
    void ShowSpark(float power) override;
    void OnClickSkill(int skill) override;
    void MultiHitBall(int a, int b, engine::Vector3 p) override;
    void MultiHitCushion(int a, int type, engine::Vector3 p) override;
    void MultiTurnEnd(bool bTurnChange) override;

    // NetListener
    void OnPlayerLeft(int actor) override;
    void OnDisconnected(engine::net::DisconnectCause cause) override;

    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Bind(GameManager& gm, engine::net::NetClient& client);
    void Unbind();
    GameManager* Match() const;

    engine::net::NetClient* m_client = nullptr;
    std::unique_ptr<CueChannel> m_cue;
    std::unique_ptr<ManagerChannel> m_manager;
    MultiActionData m_mad{*this};
    engine::Ref<engine::Component> m_gm;
    int m_mySeat = 0;
    int64_t m_recordsSent = 0, m_bytesSent = 0;
    std::array<int, 2> m_actors{};
};
