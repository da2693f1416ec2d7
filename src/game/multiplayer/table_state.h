// The shot stream's view of the real table: the cue rig and the balls read into a record's states and
// written back from them. The online link and the replay's recorder and player share it. Values that
// are not numbers are left out when writing rather than thrown at the world.
#pragma once

#include "game/multiplayer/multi_action_data.h"

class GameManager;

namespace table_state {

CueState ReadCue();
void WriteCue(const CueState& c);
BallState ReadBall(GameManager* gm, int i);
void WriteBall(GameManager* gm, int i, const BallState& s);

}  // namespace table_state
