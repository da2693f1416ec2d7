// The "Game" scene's table: the look of the table (table_builder.h), its static colliders, the
// four balls with their bodies, shadows and trails, the camera rig and the match controller.
//
// Measures (game/core/table_geometry.h): the cloth between the cushion noses is 20 x 10 (x -10..10,
// z -5..5); ball centres rest at TableGeometry::kBallY, the cloth's top one ball radius lower; long
// cushions (z = +-5) are tagged "Cushion",
// short ones (x = +-10) "Cushion2"; balls "Ball"; layers "ball" and "cusion".
#pragma once

#include "engine/core/scene.h"
#include "game/scenes/table_tuning.h"

class GameManager;

struct GameTableOptions {
    bool visuals = true;  // meshes, sprites, lights and camera; tools leave them out
    bool cosmetics =
        true;      // glows, placement arrows, shadows, effect and panel objects; tools leave them out
    int skin = 1;  // the look the table is built with (SetTable changes it for the match)
    bool fourBall = false;
    TableTuning tuning{};
};

// Builds into the scene being built; returns the match controller.
GameManager* BuildGameTable(engine::Scene& scene, const GameTableOptions& options = {});
// Registers the builder as the scene "Game".
void RegisterGameScene(const GameTableOptions& options = {});
