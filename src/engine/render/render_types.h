// What one frame asks the render device to draw: views (one per camera), their lights and draw items.
// Plain data, so the headless device can keep it for tests and the GL device can draw it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

using MeshId = uint32_t;     // 0 = none
using TextureId = uint32_t;  // 0 = plain white

enum class BlendMode { Opaque, Alpha, Additive };

// The surface of a draw item as the shader sees it.
struct SurfaceParams {
    Color color = Color::white();
    TextureId texture = 0;
    Vector2 textureOffset{0, 0};
    Vector2 textureScale{1, 1};
    bool lit = true;
    // Light per pixel; else diffuse light per vertex, which suits broad matte surfaces with enough
    // vertices (a highlight always needs per pixel).
    bool perPixel = true;
    float specular = 0.0f;  // strength of the highlight, 0 = matte
    float shininess = 32.0f;
    Color emission = Color::black();
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;
    bool depthWrite = true;
};

struct DrawItem {
    MeshId mesh = 0;
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;  // 0: all of the mesh
    Matrix4 model;
    SurfaceParams surface;
    int sortingOrder = 0;  // transparent items: lower draws first, then back to front
};

enum class LightKind { Directional, Point };

struct LightData {
    LightKind kind = LightKind::Directional;
    Vector3 position;             // point lights
    Vector3 direction{0, -1, 0};  // directional lights: where the light travels
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;  // point lights: reach
};

// Viewport in fractions of the target, (0, 0) at the bottom left as in GL.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

enum class ClearMode { ColorAndDepth, DepthOnly, Nothing };

struct ViewData {
    Matrix4 view;  // world to GL eye space (right-handed, looking along -z)
    Matrix4 projection;
    Vector3 eyePosition;
    ViewportRect viewport;
    ClearMode clear = ClearMode::ColorAndDepth;
    Color clearColor = Color::black();
    Color ambient{0.25f, 0.25f, 0.25f, 1};
    std::vector<LightData> lights;
    std::vector<DrawItem> items;
};

struct FrameData {
    int width = 0;
    int height = 0;
    std::vector<ViewData> views;  // drawn in order

    size_t DrawCount() const {
        size_t n = 0;
        for (const auto& v : views) n += v.items.size();
        return n;
    }
};

}  // namespace engine
