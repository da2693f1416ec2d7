// The look of the carom table: cloth, cushions, rails with diamond sights, the balls' meshes with their
// shadows at the practice spots, the table light and a camera over the table. The "Game" scene builds its
// table on it (game_table.cpp adds colliders, bodies and the match); the render checks draw it alone.
#pragma once

#include "engine/core/scene.h"

struct TableLookOptions {
    int skin = 1;           // 1 to 4: cloth "image/table/pool_land_{n}" and rails "image/table/table_{n}_*"
    bool fourBall = false;  // four-ball layout with the larger balls
    bool closeUp = false;   // camera low over the two cue balls, to look at the balls' shading
};

// Objects are named "Ball0".."Ball3" (by ball number; Ball3 only for four-ball), "Table" with its "Cloth",
// "Rail top 1".."Rail top 4", "Main Camera", "Table Light".
void BuildTableLook(engine::Scene& scene, const TableLookOptions& options = {});
