// The ten cue models "prefab/Cue/Cue_0".."Cue_9": tip, ferrule, shaft, joint, forearm, wrap, sleeve and
// bumper, each cue in its own woods, colours and wrap. A model is built so that, once MakeCue and the
// cue's row fitting (CueMgr) have placed it under the stick, its tip sits at the stick's origin and the
// cue runs back along the stick's +z.
#pragma once

#include "engine/core/game_object.h"

struct CueLook;

// Registers the ten prefabs (again is harmless).
void RegisterCuePrefabs();
engine::GameObject* BuildCueModel(int iCue, engine::Transform* parent);

// Length of every cue from the tip to the bumper, in the stick's units (about 24 ball diameters).
inline constexpr float kCueLength = 10.35f;
