// billiards-sim replay FILE [--verify]: what a replay file holds, and with --verify each stroke played
// again on this build's table from its first record (where the balls stood and the cue's input) and
// every ball's resting place checked against the stroke's end record.
#pragma once

#include <string>

#include "game/scenes/table_sim.h"

struct ReplayCheckOptions {
    std::string file;
    bool verify = false;
    float tolerance = 0.01f;  // table units a ball may end away from where the file says
    bool quiet = false;       // no line per stroke
};

// Exit code: 0 all strokes agree (or nothing to verify), 1 some stroke ends elsewhere, 2 the file is
// refused (the reason on stderr).
int RunReplayCheck(TableSim& sim, const ReplayCheckOptions& o);
