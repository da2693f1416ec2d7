// The player's hint for a mission stage ("decs"): a sentence or two in the player's words about the
// stroke that clears it, never coordinates.
#pragma once

#include <string>

struct StageStroke {
    double aim = 0, power = 1, elevation = 0, spinX = 0, spinY = 0;
    int push = 50, cue = 0;
};

// What the clearing stroke does, read from its contacts and a replay without side spin.
struct SolutionTraits {
    int firstBall = 0;       // 1 the yellow, 2 the red
    int bank = 0;            // cushions before the first ball
    int firstCushion = 0;    // 1 long, 2 short (when bank > 0)
    bool needsSide = false;  // the same stroke without side spin does not clear
};

// kind: the layout family ("short", "long", "cushion", "corner", "open").
std::string StageHint(const StageStroke& s, const SolutionTraits& t, const std::string& kind);
