// A flat picture in the world (table sprites, shadows, effects), tinted by its colour. The picture is a
// quad of `size` world units in the object's x-y plane, facing -z; lay it on the cloth by turning the
// object 90 degrees around x.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    std::string sprite;  // asset path, e.g. "image/table/pool_land_1"
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    Vector2 size{1, 1};  // world units at scale 1
    // Lit sprites take the table light (the rail tops); effect sprites are unlit.
    bool lit = false;

    void Collect(RenderContext& context, std::vector<DrawItem>& out) override;
};

}  // namespace engine
