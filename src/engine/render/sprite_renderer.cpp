/*
 * Turns a sprite into one draw item: a shared quad stretched to `size`, placed by the object's
 * transform and tinted by `color`, with the surface taken from the material or from plain
 * alpha-blended defaults.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/render/texture_library.h"

namespace engine {

void SpriteRenderer::Collect(RenderContext& context, std::vector<DrawItem>& out) {
    DrawItem item;
    item.mesh = context.MeshFor(Mesh::Quad());
    Matrix4 scale;
    scale.m[0][0] = size.x * (flipX ? -1.0f : 1.0f);
    scale.m[1][1] = size.y * (flipY ? -1.0f : 1.0f);
    item.model = transform().localToWorldMatrix() * scale;
    if (material) {
        item.surface = context.Surface(*material);
        item.surface.color = item.surface.color * color;
    } else {
        item.surface.color = color;
        item.surface.lit = lit;
        item.surface.perPixel = false;  // flat pictures need no highlight
        item.surface.blend = BlendMode::Alpha;
        item.surface.depthWrite = false;
    }
    // Set after the branch, so a named sprite also replaces the material's own texture.
    if (!sprite.empty()) item.surface.texture = context.textures().Get(sprite, {false, true, true});
    // A single flip mirrors the quad and reverses its winding.
    item.surface.doubleSided = true;
    item.sortingOrder = sortingOrder;
    out.push_back(item);
}

}  // namespace engine
