// An axis-aligned rectangle: x, y is the bottom-left corner (y up).
#pragma once

#include <algorithm>

#include "engine/core/math.h"

namespace engine {

// Stores one corner and a size, and works out the far edges on request. Sizes are not checked:
// MinMax with swapped ends gives a negative size, and such a rectangle contains no point.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    Vector2 size() const { return {width, height}; }
    // All four edges count as inside, so a point on an edge shared by two rectangles belongs to
    // both.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
    static Rect MinMax(float x0, float y0, float x1, float y1) { return {x0, y0, x1 - x0, y1 - y0}; }
    // Rectangles that do not meet give a zero size instead of a negative one: {0, 0, 2, 2} with
    // {5, 5, 1, 1} gives {5, 5, 0, 0}.
    Rect Intersect(const Rect& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
};

}  // namespace engine
