// The table side of the skills, as the match controller asks for it through its controls seam: arming
// a skill on the cue ball and the balls, ending it, the breaker at a contact, the booster's limit and
// the end-of-stroke checks.
#pragma once

#include "engine/core/math.h"

class GameManager;
class BallCollision;

namespace skill_table {

void Arm(GameManager& gm, int skill, int cueBall);
void End(GameManager& gm);
void Crash(BallCollision& cue, BallCollision& other);
void StartBooster(BallCollision& cue);
bool BrokenBall();
void ShardsBack(float fDuration);
bool RestoreBroken(GameManager& gm, engine::Vector3& at);
bool HideBlade();
void ReadyCrash();
// "Again" while a ball lies broken: the shards put away and the ball whole again (its spot follows).
void UndoBreak(GameManager& gm);
void CloseSelector();
// The cue's ShowSpark: the spark trail, and with the booster the jet, follow the cue ball.
void FollowStroke(BallCollision& cue, bool booster, float fDuration);

}  // namespace skill_table
