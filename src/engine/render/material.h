// Materials: how a surface looks. Shared between renderers; changing one changes all its users, as
// scrolling a guide line's texture offset or fading a trail's tint expects.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/render_types.h"

namespace engine {

struct Material {
    std::string name;
    Color color = Color::white();
    std::string mainTexture;  // resource path, "" for none
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    bool lit = true;
    bool perPixelLighting = true;  // false: diffuse per vertex (broad matte surfaces)
    float specular = 0.0f;
    float shininess = 32.0f;
    Color emission = Color::black();
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;

    static std::shared_ptr<Material> Lit(Color c, const std::string& texture = "");
    static std::shared_ptr<Material> Unlit(Color c, const std::string& texture = "",
                                           BlendMode blend = BlendMode::Alpha);
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

// Named materials. A name that is an image path ("image/table/pool_land_1") gives a lit material with
// that image, with the look the game's surfaces need (balls glossy, cloth matte); the same instance is
// returned for the same name until Clear().
class Materials {
public:
    static std::shared_ptr<Material> Get(const std::string& name);
    static void Register(const std::string& name, std::shared_ptr<Material> m);
    static void Clear();
};

}  // namespace engine
