// Four-ball: the cue ball must touch both reds in one stroke; touching the opponent's cue ball is a
// foul, touching nothing a penalty, and a seat on its last point must finish three-cushion style.
// Points are awarded when the balls have stopped.
#pragma once

#include "game/match/rules.h"

class FourBallRules : public ShotRules {
public:
    void OnHitBall(GameManager& gm, int type, engine::Vector3 pos) override;
    float OnStrokeEnd(GameManager& gm) override;
};
