// The match controller's share of an online match: the turn player's test, the hand-over of the
// networked objects, the contacts replayed from the shooter's stream, the synchronised three-ball
// line-up, the end of a shot on both devices and the clock its owner sends.
#include <random>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"

using engine::Vector3;

bool GameManager::CheckMultiMyTrun() const {
    return CheckMulti() && m_iTurnIndex == global::iMyIndex;
}

void GameManager::TakeMasterClient(int actor) {
    Link().TakeMasterClient(actor);
}

void GameManager::TakeOverBall(int actor) {
    Link().TakeOverBall(actor);
}

// Ball numbers come from the other device: anything but two different balls in play is ignored.
void GameManager::MultiHitBall(int iBall1, int iBall2, Vector3 point) {
    if (iBall1 == iBall2 || iBall1 < 0 || iBall2 < 0 || iBall1 >= m_iBallCount || iBall2 >= m_iBallCount)
        return;
    BallBody* a = Ball(iBall1);
    BallBody* b = Ball(iBall2);
    if (a && b) a->ReplayHitBall(point, b);
}

void GameManager::MultiHitCushion(int iBall, int iType, Vector3 point) {
    if (iType != 1 && iType != 2) return;
    if (iBall < 0 || iBall >= m_iBallCount) return;
    if (BallBody* a = Ball(iBall)) a->ReplayCushion(iType, point);
}

void GameManager::PlaceLineUp(int a, int b, int c) {
    const int offset[3] = {a, b, c};
    const float x[3] = {-5, 0, 5};
    for (int i = 0; i < 3; ++i)
        if (BallBody* ball = Ball(i)) {
            ball->Object().SetActive(true);
            ball->SetPosition({x[i], kBallY, 1.25f * static_cast<float>(offset[i])});
            ball->Halt();
        }
}

// Seat 0 draws the opening line-up of the three-ball game and sends it, so both tables start alike.
void GameManager::MultiSetupBallPos() {
    if (global::iMyIndex != 0) return;
    if (Link().Connected() && global::gameMode.iMode == GameMode::ThreeBall) {
        // Its own generator, seeded once per run: the shared one starts alike at every launch, and the
        // line-up must differ from match to match.
        static engine::Random rnd(std::random_device{}());
        const int a = rnd.Range(-1, 2), b = rnd.Range(-1, 2), c = rnd.Range(-1, 2);
        PlaceLineUp(a, b, c);
        Link().SendBallLineUp(a, b, c);
    }
    ShowBall(true);
}

void GameManager::MuliBallInitPos(int a, int b, int c) {
    for (int o : {a, b, c})
        if (o < -1 || o > 1) return;
    PlaceLineUp(a, b, c);
    ShowBall(true);
}

// Both devices end each shot here, once: the shooter when the watcher answers, the watcher when it
// replays the shooter's last record. A second call for the same shot (or one with no shot running)
// changes nothing, so a stray answer cannot pass the turn twice.
void GameManager::MultiTurnEnd(bool bTurnChange) {
    if (!m_bMultiShot) return;
    m_bMultiShot = false;
    StartRoutine(MultiTurnEndRoutine(bTurnChange));
}

engine::Routine GameManager::MultiTurnEndRoutine(bool bTurnChange) {
    m_bTurnChange = bTurnChange;
    ++m_iMultiTurnEnds;
    co_await SkillStrokeEnd();
    const float wait = JudgeStrokeEnd();
    if (wait > 0) co_await engine::WaitSeconds(wait);
    if (global::gameMode.iMode == GameMode::FourBall) co_await engine::NextFrame();
    StopBallAll();
    if (bReplay) {
        bReplay = false;
        bRunningBall = false;
        Controls().SetInputReady(true);
        co_return;
    }
    OnEndTurn.Invoke();
    TimeChangeTurn(0, false);
}

// A stroke of an online match starts on both devices; the watcher's starts from the stream and runs no
// stroke watcher, but judges the replayed contacts from the same start as the shooter.
void GameManager::StartReplayedStroke() {
    m_bMultiShot = true;
    if (m_iTurnIndex == global::iMyIndex) return;
    fTime = engine::Time::time();
    bStart = true;
    m_bTurnChange = true;
}

void GameManager::SetGameClock(int seconds) {
    if (seconds < 0) return;
    m_iTimeCount = seconds;
    if (m_txtGameTime) m_txtGameTime->text = FormatClock(m_iTimeCount);
}
