// A flat picture in the world (table sprites, effects), tinted by its colour.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    std::string sprite;  // asset path, e.g. "image/table/pool_land_1"
    Color color = Color::white();
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    Vector2 size{1, 1};  // world units at scale 1
};

}  // namespace engine
