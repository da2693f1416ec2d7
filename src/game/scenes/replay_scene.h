// The scene "Replay": a replay file played back on the real table with its controls (pause and play,
// the next stroke, the speed, each with a key too) and what the match stood at; or, for a file that
// cannot be played, the reason on screen.
//
//   replay_file::Loaded l = replay_file::Load(path);
//   RegisterReplayScene(l);   // then SceneManager::LoadScene("Replay")
#pragma once

#include "game/replay/replay_file.h"

void RegisterReplayScene(const replay_file::Loaded& loaded);
