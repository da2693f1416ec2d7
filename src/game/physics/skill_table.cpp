/*
 * Turns the match's skill requests into calls on the table's effects: the breaker, the jetpack,
 * the blade and the enlarged balls. Arm sets up one effect, marks the cue ball with the skill and
 * reddens the aim line; End takes this back while gm.m_bSkill is set. The remaining functions
 * serve the stroke itself and the return of a broken ball. Effects are reached through their
 * Instance pointers and skipped when there is none.
 */
#include "game/physics/skill_table.h"

#include "engine/render/line_renderer.h"
#include "game/match/game_manager.h"
#include "game/physics/ball_collision.h"
#include "game/physics/ball_crash.h"
#include "game/physics/cue_controller.h"
#include "game/physics/follow_ball_trail.h"
#include "game/physics/follow_jetpack.h"
#include "game/physics/move_blade.h"
#include "game/physics/skill_item_mgr.h"

namespace {

constexpr float kGrowScale = 11;

// Null when the ball at that index is not a BallCollision, so callers test the result.
BallCollision* BallAt(GameManager& gm, int i) {
    return dynamic_cast<BallCollision*>(gm.Ball(i));
}

engine::LineRenderer* AimLine() {
    CueController* cue = CueController::Instance;
    return cue ? cue->cueBallSimpleLine : nullptr;
}

// The line's end colour from before Arm; its start colour is kept in gm.m_preLineColor.
engine::Color s_preLineEnd = engine::Color::white();

}  // namespace

namespace skill_table {

void Arm(GameManager& gm, int skill, int cueBall) {
    BallCollision* cue = BallAt(gm, cueBall);
    if (!cue) return;
    switch (skill) {
        case 0:
            if (BallCrash::Instance) BallCrash::Instance->EnableSkill(true);
            break;
        case 1:
            if (FollowJetpack::Instance) FollowJetpack::Instance->ShowJetpack(cue);
            break;
        case 2:
            gm.ShowEff(2, cue->Position());
            if (MoveBlade::Instance) MoveBlade::Instance->Show(cue);
            break;
        case 3:
            for (int i = 0; i < gm.BallsInPlay(); ++i)
                if (BallCollision* b = BallAt(gm, i); b && b->gameObject().activeSelf())
                    b->SkillBigBall(kGrowScale);
            // The guide is the shooter's: a watcher's would be drawn from a cue the stream moves.
            if (CueController::Instance && (!gm.CheckMulti() || gm.CheckMultiMyTrun()))
                CueController::Instance->SetBallRadius(kGrowScale);
            break;
        default:
            return;
    }
    // Reached for skills 0 to 3 only: another number has returned above, before the cue ball is
    // marked or the line recoloured.
    cue->Skill(skill);
    if (engine::LineRenderer* line = AimLine()) {
        // Arm and End must alternate: a second Arm in between would save the red as the line's own
        // colour.
        gm.m_preLineColor = line->startColor;
        s_preLineEnd = line->endColor;
        line->startColor = engine::Color(1, 0, 0, 1);
        line->endColor = engine::Color(1, 0.59f, 0.59f, 1);
    }
}

void End(GameManager& gm) {
    // With no skill on, the saved colours may be old or still the initial white, so the line is
    // left alone.
    if (gm.m_bSkill) {
        for (int i = 0; i < gm.BallsInPlay(); ++i)
            if (BallCollision* b = BallAt(gm, i); b && b->m_bCueBall) b->EndSkill();
        if (engine::LineRenderer* line = AimLine()) {
            line->startColor = gm.m_preLineColor;
            line->endColor = s_preLineEnd;
        }
        if (BallCrash::Instance) BallCrash::Instance->m_bSkillEnable = false;
        if (MoveBlade::Instance) MoveBlade::Instance->Hide();
    }
    // Outside the test above, so the jetpack is hidden even when no skill is on.
    if (FollowJetpack::Instance) FollowJetpack::Instance->Hide();
}

void Crash(BallCollision&, BallCollision& other) {
    other.CrashBall();
}

void StartBooster(BallCollision& cue) {
    cue.StartBoosterLimit();
}

bool BrokenBall() {
    return BallCrash::Instance && BallCrash::Instance->m_bRun;
}

void ShardsBack(float fDuration) {
    if (BallCrash::Instance) BallCrash::Instance->MoveToOriginalPositions(fDuration);
}

// Writes the spot where the ball broke to at, and only when it returns true. The breaker is reset
// even if its ball was not broken.
bool RestoreBroken(GameManager& gm, engine::Vector3& at) {
    BallCrash* crash = BallCrash::Instance;
    if (!crash) return false;
    BallCollision* ball = BallAt(gm, crash->m_iType);
    const bool back = ball && ball->m_bCrash;
    if (back) {
        at = ball->m_posCrash;
        ball->ReLoad();
    }
    crash->InitCrashBall();
    return back;
}

// True only when this call hid a running blade.
bool HideBlade() {
    MoveBlade* blade = MoveBlade::Instance;
    if (!blade || !blade->m_bRun) return false;
    blade->Hide();
    return true;
}

void ReadyCrash() {
    if (BallCrash::Instance) BallCrash::Instance->SetReady();
}

// Unlike RestoreBroken, this goes over all balls in play, clears the mark directly and frees them
// from being kinematic, but gives back no position.
void UndoBreak(GameManager& gm) {
    ReadyCrash();
    for (int i = 0; i < gm.BallsInPlay(); ++i)
        if (BallCollision* b = BallAt(gm, i); b && b->m_bCrash) {
            b->m_bCrash = false;
            b->SetKinematic(false);
        }
}

void CloseSelector() {
    if (SkillItemMgr::Instance) SkillItemMgr::Instance->ClickClose();
}

void FollowStroke(BallCollision& cue, bool booster, float fDuration) {
    if (FollowBallTrail::Instance) FollowBallTrail::Instance->SetFollowSpark(&cue, fDuration);
    if (booster && FollowJetpack::Instance) FollowJetpack::Instance->SetFollowJetpack(&cue, fDuration);
}

}  // namespace skill_table
