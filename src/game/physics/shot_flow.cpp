/*
 * Carries a stroke from the shot to the next turn. Awake plugs this object into the empty
 * GameManager callbacks. OnShoot then either hands the stroke to the manager or, when the
 * StartTurn slot is empty, runs it here: it sets the stroke flags, disarms input and starts
 * WatchStroke, which waits for the balls to rest and begins a turn through TurnStart. Both
 * routines look the manager up again after waiting, as it may be gone by then.
 */
#include "game/physics/shot_flow.h"

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "game/match/game_manager.h"
#include "game/match/global.h"
#include "game/physics/angle_gage.h"
#include "game/physics/cue_controller.h"
#include "game/physics/my_slider.h"
#include "game/physics/push_gage.h"
#include "game/physics/spin_ui.h"
#include "game/sound/global_sound.h"
#include "game/sound/vibration.h"

void ShotFlow::Awake() {
    if (!GameManager::StartTurn) {
        GameManager::StartTurn = [](GameManager& gm, float delay, bool first) {
            if (Instance) Instance->StartTurn(gm, delay, first);
        };
        // Records that the slot was filled here, so OnDestroy clears only its own callbacks and
        // leaves those set by others.
        m_bStartTurn = true;
    }
    if (!GameManager::SetInputReady) {
        GameManager::SetInputReady = [](bool ready) { ShotFlow::SetInputReady(ready); };
        m_bInputReady = true;
    }
    if (!GameManager::ResetCue) {
        GameManager::ResetCue = [] {
            if (CueController* cue = CueController::Instance) {
                cue->ResetSensitive();
                cue->ResetRadius();
            }
        };
        m_bResetCue = true;
    }
}

void ShotFlow::OnDestroy() {
    if (m_bStartTurn) GameManager::StartTurn = nullptr;
    if (m_bInputReady) GameManager::SetInputReady = nullptr;
    if (m_bResetCue) GameManager::ResetCue = nullptr;
}

void ShotFlow::SetInputReady(bool ready) {
    if (MySlider::Instance) MySlider::Instance->m_bReady = ready;
    if (AngleGage::Instance) AngleGage::Instance->m_bReady = ready;
    if (PushGage::Instance) PushGage::Instance->m_bReady = ready;
}

// Saves the cue, spin, gauge and ball state into the manager's pre... fields. Controls that are
// absent leave their fields unchanged.
void ShotFlow::SetReplay(GameManager& gm, engine::Transform& tr, engine::Vector3 cueSpin) {
    gm.preCuePos = tr.localPosition();
    gm.preCueRot = tr.localEulerAngles();
    gm.preSpin = cueSpin;
    if (SpinUI* spin = SpinUI::Instance) {
        const engine::Vector2 at = spin->lever ? spin->lever->anchoredPosition : engine::Vector2{};
        gm.preSpinUI = {at.x, at.y, 0};
    }
    if (CueController* cue = CueController::Instance; cue && cue->CueAngle)
        gm.preAngle = cue->CueAngle->localEulerAngles();
    if (AngleGage::Instance) gm.preAngleUI = AngleGage::Instance->value();
    if (PushGage::Instance) gm.prePush = PushGage::Instance->value();
    for (int i = 0; i < gm.BallsInPlay(); ++i)
        if (BallBody* b = gm.Ball(i)) gm.prePosition[static_cast<size_t>(i)] = b->Position();
}

void ShotFlow::OnShoot(GameManager& gm, float cueforce) {
    CueController::OnGetSensitive.Invoke(false);
    // With the match's own turn flow in the scene (it took the turn-start slot back), the referee
    // starts the stroke: its sounds, its stroke watcher, its turn passing.
    if (!GameManager::StartTurn) {
        gm.OnShoot(cueforce);
        return;
    }
    GlobalSound::PlaySnd(SNDUI::SHOT, 1);
    // The shooter's shout, louder with the stroke, and a buzz to go with it.
    const bool strong = gm.m_bSkill || cueforce >= 8;
    // The strong shout needs a skill; force alone only raises the volume. A plain stroke of force
    // 6 plays at 0.5, and from 8 upwards the volume is 1.
    GlobalSound::PlaySndVoice(strong && gm.m_bSkill ? SNDUI::KIHAP_STRONG : SNDUI::KIHAP, gm.m_iTurnIndex,
                              strong ? 1.0f : cueforce / 12);
    if (Vibration::vibrate) Vibration::vibrate(strong ? 2 : 1);
    gm.bStart = true;
    gm.bReplay = false;
    gm.bRunningBall = true;
    gm.fTime = engine::Time::time();
    gm.m_bFirstShot = true;
    // Input is disarmed before evOnShoot, so its listeners already find the controls locked.
    if (GameManager::SetInputReady) GameManager::SetInputReady(false);
    gm.evOnShoot.Invoke();
    // Without an instance there is no object to run the watcher on, and the stroke is not counted.
    if (Instance) {
        ++Instance->m_iStrokes;
        Instance->StartRoutine(Instance->WatchStroke());
    }
}

engine::Routine ShotFlow::WatchStroke() {
    // Gives the balls time to start moving; otherwise they could still count as asleep and the
    // stroke would end at once.
    co_await engine::WaitSeconds(0.1f);
    co_await engine::WaitUntil([] {
        GameManager* gm = GameManager::Instance;
        // A missing manager or a replay also ends the wait, so the routine cannot hang on balls
        // that never settle.
        if (!gm || gm->bReplay) return true;
        for (int i = 0; i < gm->BallsInPlay(); ++i)
            if (BallBody* b = gm->Ball(i); b && !b->IsSleep()) return false;
        return true;
    });
    GameManager* gm = GameManager::Instance;
    if (!gm) co_return;
    gm->StopBallAll();
    gm->bStart = false;
    // Listeners of OnEndTurn run before the next turn starts; PushGage returns to neutral here.
    gm->OnEndTurn.Invoke();
    StartTurn(*gm, 0, false);
}

void ShotFlow::StartTurn(GameManager&, float delay, bool) {
    StartRoutine(TurnStart(delay));
}

engine::Routine ShotFlow::TurnStart(float delay) {
    if (delay > 0) co_await engine::WaitSeconds(delay);
    GameManager* gm = GameManager::Instance;
    if (!gm) co_return;
    global::bTimeOut = false;
    // The index is read but not advanced, so the same cue ball plays again.
    const int turn = gm->m_iTurnIndex;
    CueController* cue = CueController::Instance;
    if (cue) cue->ChangeCue(turn);
    gm->evOnChangeCueBall.Invoke(turn);
    BallBody* mine = gm->Ball(turn);
    BallBody* red = gm->Ball(2);
    gm->bRunningBall = false;
    gm->m_bReady = false;
    if (cue && mine)
        cue->FindRedBall(&mine->Object().transform(), red ? &red->Object().transform() : nullptr);
    // Controls are armed last, after the cue has been given its ball and its aim.
    if (GameManager::SetInputReady) GameManager::SetInputReady(true);
    ++m_iTurns;
}
