// Rich text to positioned glyph quads: the one text engine of the game, used by UI labels, input
// fields and the world-space captions.
//
//   TextSettings s;  s.fontSize = 28;  s.alignment = TextAnchor::MiddleCenter;
//   TextLayout l = LayoutText("<color=red>3</color> 쿠션", s, Rect(-100, -20, 200, 40));
//   for (const GlyphQuad& q : l.glyphs) ...   // q.min/q.max in the rect's space, uv into atlas page q.page
#pragma once

#include <string_view>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/rect.h"
#include "engine/render/rich_text.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextSettings {
    float fontSize = 14;
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    float lineSpacing = 1.0f;
    bool wrap = true;         // break lines at the rect's width (a zero width never breaks)
    float pixelScale = 1.0f;  // screen pixels per layout unit: glyphs are rendered at size x scale
    bool bold = false;
};

struct GlyphQuad {
    Vector2 min, max;      // layout units, y up
    Vector2 uvMin, uvMax;  // into atlas page `page`
    Color color;
    int page = 0;
};

// Where each shown character sits, for carets and hit tests. `index` is the character's byte offset
// in the markup.
struct CharPlacement {
    int index = 0;
    float x0 = 0, x1 = 0;  // pen before and after
    float baseline = 0;
    int line = 0;
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    std::vector<CharPlacement> chars;
    std::vector<float> lineTops;  // top of each line
    float lineHeight = 0;         // of the base size, for an empty line's caret
    Vector2 preferredSize;        // the widest line and the height of all lines
    FontFace* font = nullptr;     // null when no font was found: nothing to draw
};

// The pixel size glyphs are rendered at for a wanted size: exact up to 16, then in steps of 2, 4, 8 and
// 16 pixels, so labels that scale in and out touch a few atlas sizes instead of one per pixel.
int RenderedSize(float pixels);

TextLayout LayoutText(std::string_view markup, const TextSettings& settings, const Rect& rect,
                      FontFace* font = Fonts::Default());

}  // namespace engine
