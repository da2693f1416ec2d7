// The match screen on top of the Game scene's table: the cue rig with its guide and effects, and the shot
// controls laid out for a landscape phone at a 2400 x 1080 reference: the power slider along the right
// edge, the spin pad at the bottom right, the elevation and push gauges at the bottom left and the
// thickness panel near the top centre. The table fills the rest.
#pragma once

#include "engine/core/scene.h"
#include "game/scenes/game_table.h"

class GameManager;
class CueController;

struct MatchScreenParts {
    GameManager* gm = nullptr;
    CueController* cue = nullptr;
};

inline constexpr float kReferenceWidth = 2400;
inline constexpr float kReferenceHeight = 1080;

CueController* BuildCueRig(engine::Scene& scene, bool visuals);
// The canvas with the four controls and the thickness panel; hooks them to the rig.
void BuildShotControls(engine::Scene& scene, CueController& cue);
// Table, match controller, the stroke's road, the rig and the controls.
MatchScreenParts BuildMatchScreen(engine::Scene& scene, const GameTableOptions& options = {});
// Registers the match screen as the scene "Game" (the ball game from global::gameMode).
void RegisterMatchScene(const GameTableOptions& options = {});
