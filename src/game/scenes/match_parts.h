// The real parts behind the match's seams, handed to the match controller where the scene is built:
//   SceneShow:     the banners, captions, turn banner, results and message line of the match screen;
//   SceneControls: the cue rig and the shot controls, and the scene change on leaving;
//   OfflineLink:   no server and no network in a local game: this client owns the clock and the cue.
// None holds state of its own; each reaches the scene's parts as they are when it is called.
#pragma once

#include "game/match/match_seams.h"

MatchShow& SceneShow();
MatchControls& SceneControls();
MatchLink& OfflineLink();
