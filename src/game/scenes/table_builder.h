// A carom table to look at before the match scene exists: cloth, cushions, rails with diamond sights,
// three balls at the practice spots with their shadows, the table light and a camera over the table.
// The screenshot mode and the render tests use it.
#pragma once

#include <string>

#include "engine/core/scene.h"

namespace engine::demo {

struct TableViewOptions {
    int skin = 1;           // 1 to 4: cloth "image/table/pool_land_{n}" and rails "image/table/table_{n}_*"
    bool fourBall = false;  // four-ball layout with the larger balls
    bool closeUp = false;   // camera low over the two cue balls, to look at the balls' shading
};

// Table measures in world units; the cloth between the cushion noses is 20 x 10.
struct TableMeasures {
    static constexpr float kBallY = 0.7572526f;     // ball centres
    static constexpr float kBallRadius = 0.02706f;  // at ball scale 1
    static constexpr float kHalfLength = 10.0f;
    static constexpr float kHalfWidth = 5.0f;
    static constexpr float kCushionWidth = 0.45f;
    static constexpr float kCushionHeight = 0.26f;  // nose above the cloth, about 0.6 of a ball
    static constexpr float kRailWidth = 1.15f;
    static constexpr float kRailHeight = 0.33f;  // rail top above the cloth
    static constexpr float kShadowY = 0.6292526f;
    static float BallScale(bool fourBall) { return fourBall ? 9.0f : 8.0f; }
    static float ClothY(bool fourBall) { return kBallY - kBallRadius * BallScale(fourBall); }
};

// Objects are named "Ball0".."Ball3" (by ball number), "Table", "Main Camera", "Table Light".
void BuildTableView(Scene& scene, const TableViewOptions& options = {});
// Registers the builder as the scene "TableView".
void RegisterTableViewScene(const TableViewOptions& options = {});

}  // namespace engine::demo
