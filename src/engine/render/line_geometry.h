// Ribbon geometry for lines and trails: a strip of quads through the points, turned to face the viewer.
#pragma once

#include <vector>

#include "engine/render/mesh_data.h"

namespace engine {

enum class LineTextureMode {
    Stretch,  // u runs from 0 to 1 over the whole line
    Tile,     // u counts world units along the line
};

struct RibbonPoint {
    Vector3 position;
    float width = 0.1f;
    Color color = Color::white();
};

// Appends the ribbon to `out`. A point within 1e-5 of its predecessor replaces it; fewer than two
// distinct points give nothing.
void BuildRibbon(const std::vector<RibbonPoint>& points, Vector3 viewer, LineTextureMode mode, MeshData& out);

}  // namespace engine
