// Three-cushion: the cue ball must touch both other balls and at least three cushions before the
// second of them. Cushions before the first ball make a bank shot, worth 2.
#pragma once

#include "game/match/rules.h"

class ThreeBallRules : public ShotRules {
public:
    void OnHitBall(GameManager& gm, int type, engine::Vector3 pos) override;
    float OnStrokeEnd(GameManager&) override { return 0; }  // scored as the contacts come

private:
    void Success(GameManager& gm, engine::Vector3 pos, int contacts, int bank);
};
