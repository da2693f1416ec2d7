// The match's link in an online game: the clock is counted by the manager object's owner, the cue and
// the balls belong to the cue object's owner, a time-out goes to everyone, and leaving the table
// leaves the room. Offline (not in a room) it behaves as the local link: this client owns everything.
#pragma once

#include "game/match/match_seams.h"

MatchLink& OnlineLink();
