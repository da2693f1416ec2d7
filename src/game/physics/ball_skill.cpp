// A ball's side of the skills: the aura and the red trail of an armed cue ball, the booster's time
// limit, growing for the grow skill, and breaking and coming back for the breaker.
#include "engine/core/time.h"
#include "engine/render/trail_renderer.h"
#include "game/core/snd_ui.h"
#include "game/match/game_manager.h"
#include "game/physics/ball_collision.h"
#include "game/physics/ball_crash.h"
#include "game/physics/cue_controller.h"
#include "game/physics/shadow_follow.h"

using engine::Vector3;

namespace {
constexpr float kBoosterSeconds = 5;
const engine::Color kSkillTrail(1, 0, 0, 0.5f);
}  // namespace

void BallCollision::Skill(int iSkillType) {
    if (m_trail) {
        m_preColor = m_trail->startColor;
        m_trail->startColor = kSkillTrail;
    }
    m_iSkillType = iSkillType;
    if (m_SkillEff) m_SkillEff->SetActive(true);
    StopRoutine(m_auraRoutine);
    m_auraRoutine = iSkillType == 0 ? 0 : StartRoutine(HideAuraLater());
}

engine::Routine BallCollision::HideAuraLater() {
    co_await engine::WaitSeconds(0.5f);
    if (m_SkillEff) m_SkillEff->SetActive(false);
    m_auraRoutine = 0;
}

void BallCollision::EndSkill() {
    m_iSkillType = -1;
    StopRoutine(m_boosterRoutine);
    m_boosterRoutine = 0;
    if (!m_bCueBall) return;
    StopRoutine(m_auraRoutine);
    m_auraRoutine = 0;
    if (m_SkillEff) m_SkillEff->SetActive(false);
    if (m_trail) m_trail->startColor = m_preColor;
}

void BallCollision::StartBoosterLimit() {
    StopRoutine(m_boosterRoutine);
    m_boosterRoutine = StartRoutine(BoosterLimit());
}

engine::Routine BallCollision::BoosterLimit() {
    co_await engine::WaitSeconds(kBoosterSeconds);
    m_boosterRoutine = 0;
    EndSkill();
}

void BallCollision::SkillBigBall(float fScale) {
    m_bOnFreezeTime = true;
    ScaleTo(&gameObject(), fScale, fScale, fScale, 0.5f, 0, 0, EaseAct::EaseBackOut);
    if (ShadowFollow* sh = m_shadow.Get()) sh->SetScale(fScale);
    if (m_bCueBall)
        if (GameManager* gm = GameManager::Instance) gm->ShowEff(2, Position());
    StopRoutine(m_growRoutine);
    m_growRoutine = StartRoutine(GrowRoutine(fScale));
}

bool BallCollision::Growing() const {
    return engine::RoutineScheduler::IsRunning(m_growRoutine);
}

// The grown cue ball is aimed at the red anew. Online only the shooter's cue moves: the watcher's
// follows the shooter's records, so a re-aim of its own could land after the last one.
engine::Routine BallCollision::GrowRoutine(float fScale) {
    co_await engine::WaitSeconds(0.6f);
    m_bOnFreezeTime = false;
    if (m_bCueBall) {
        co_await engine::WaitSeconds(0.1f);
        GameManager* gm = GameManager::Instance;
        CueController* cue = CueController::Instance;
        if (gm && cue) {
            gm->Controls().AimCue(*gm, gm->CueBallIndex());
            // The re-aim starts from the plain radius; the guide keeps sweeping with the grown one.
            if (!gm->CheckMulti() || gm->CheckMultiMyTrun()) cue->SetBallRadius(fScale);
        }
    }
    m_growRoutine = 0;
}

void BallCollision::CrashBall() {
    BallCrash* crash = BallCrash::Instance;
    if (!crash || !crash->IsAvailable()) return;
    GameManager* gm = GameManager::Instance;
    if (gm) {
        gm->Sound().PlaySnd(SNDUI::BOMB, 1);
        gm->Sound().Vibrate(2);
    }
    const Vector3 p = Position();
    m_posCrash = {p.x, kCrashY, p.z};
    SetPosition({-1000, -1000, -1000});
    Halt();
    SetKinematic(true);
    bSleep = true;
    crash->Explode(m_posCrash, type);
    if (gm) gm->SkillEnd();
    m_bCrash = true;
}

void BallCollision::ReLoad() {
    if (!m_bCrash) return;
    m_bCrash = false;
    Halt();
    SetPosition(m_posCrash);
    SetKinematic(false);
    Halt();
    bSleep = true;
}
