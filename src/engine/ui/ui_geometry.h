// Screen-space triangles of UI pictures and glyphs, clipped to a mask rectangle.
#pragma once

#include <vector>

#include "engine/render/mesh_data.h"
#include "engine/render/rect.h"
#include "engine/render/text_layout.h"
#include "engine/ui/image.h"

namespace engine {

namespace UiGeometry {

// A convex polygon in the element's space: positions with their texture coordinates.
struct Corner {
    Vector2 position;
    Vector2 uv;
};
using Polygon = std::vector<Corner>;

// The visible part of a picture as convex polygons in the element's rectangle (fill types included).
// `pictureSize` is the sprite's size in pixels, zero when unknown (plain rectangles).
std::vector<Polygon> ImagePolygons(const Image& image, const Rect& rect, Vector2 pictureSize = {});
// Transforms to screen space, clips to `clip` when given, and appends triangles in one colour.
void Emit(const Polygon& polygon, const Matrix4& toScreen, Color color, const Rect* clip, MeshData& out);

}  // namespace UiGeometry

}  // namespace engine
