/*
 * Turns marked-up text into placed glyph quads and one horizontal span per character. LayoutText
 * parses the markup, measures the characters, breaks them into lines and then places the lines by
 * alignment. Glyphs are requested in device pixels, but their metrics are divided by the scale
 * again, so positions and sizes come out in layout units with y pointing up. The steps hand on
 * Items, which point into the parsed characters, so that vector must stay unchanged until the last
 * line is placed.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Scripts written without spaces between words may break before any character.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

struct Item {
    const StyledChar* c;
    const FontGlyph* glyph;
    float advance;  // layout units
    // Pixel size the glyph was requested at; kerning needs it equal on both neighbours, and the
    // largest one sets the line's height.
    int px;
};

struct Line {
    std::vector<Item> items;
    float width = 0;  // without trailing spaces
    float ascender = 0, height = 0;
};

}  // namespace

TextLayout LayoutText(std::string_view markup, const TextSettings& settings, const Rect& rect,
                      FontFace* font) {
    TextLayout out;
    out.font = font;
    // The scale is a divisor below, so values near zero count as 1.
    float scale = settings.pixelScale > 0.01f ? settings.pixelScale : 1.0f;
    // Size 14 at scale 1.5 gives 21 pixels; the clamp keeps at least one pixel.
    auto pixels = [&](float size) { return std::clamp(static_cast<int>(std::lround(size * scale)), 1, 512); };
    int basePx = pixels(settings.fontSize);
    FontMetrics baseMetrics = font ? font->Metrics(basePx) : FontMetrics{};
    // Without a font the metrics are still in pixels, because they are divided by the scale like
    // real ones: size 20 at scale 2 gives an ascender of 32, which becomes 16 units.
    if (!font)
        baseMetrics = {settings.fontSize * scale * 0.8f, settings.fontSize * scale * 0.2f,
                       settings.fontSize * scale * 1.2f};
    out.lineHeight = baseMetrics.lineHeight / scale * settings.lineSpacing;

    TextStyle base;
    base.size = settings.fontSize;
    base.color = settings.color;
    base.bold = settings.bold;
    std::vector<StyledChar> chars = RichText::Parse(markup, base, settings.richText);

    // Measure.
    std::vector<Item> items;
    items.reserve(chars.size());
    // Stands in for newlines and for text without a font, so an Item's glyph pointer is never
    // null.
    static const FontGlyph kEmpty{};
    for (const StyledChar& c : chars) {
        int px = pixels(c.style.size);
        const FontGlyph* g = &kEmpty;
        float advance = 0;
        if (c.codepoint != '\n') {
            if (font) {
                g = &font->GetGlyph(c.codepoint == '\t' ? U' ' : c.codepoint, px, c.style.bold,
                                    c.style.italic);
                advance = g->advance / scale;
                if (c.codepoint == '\t') advance *= 4;
            } else {
                advance = c.style.size * 0.6f;
            }
            // Replaces the measured advance, tabs included: inside a monospace span a tab takes
            // one cell, not four spaces.
            if (c.style.monospace > 0) advance = c.style.monospace;
        }
        items.push_back({&c, g, advance, px});
    }
    // Kerning goes into the left character's advance. It runs before line breaking so that the
    // widths compared with the rectangle already contain it.
    if (font)
        for (size_t i = 1; i < items.size(); ++i)
            if (items[i].c->style.monospace <= 0 && items[i].px == items[i - 1].px)
                items[i - 1].advance +=
                    font->Kerning(items[i - 1].c->codepoint, items[i].c->codepoint, items[i].px) / scale;

    // Break into lines.
    bool wrap = settings.wrap && rect.width > 0;
    std::vector<Line> lines(1);
    // Spaces count only once a visible character follows them. Trailing spaces therefore don't
    // shift centred or right-aligned lines, and a line of spaces alone has width 0.
    auto finish = [&](Line& l) {
        float w = 0, trailing = 0;
        for (const Item& it : l.items) {
            if (it.c->codepoint == '\n') continue;
            if (IsSpace(it.c->codepoint)) {
                trailing += it.advance;
            } else {
                w += trailing + it.advance;
                trailing = 0;
            }
        }
        l.width = w;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        Line& line = lines.back();
        // The newline stays on the line it ends, so it gets its entry in the output characters.
        // One at the very end of the text opens an empty last line that still takes up height.
        if (it.c->codepoint == '\n') {
            line.items.push_back(it);
            lines.emplace_back();
            continue;
        }
        float pen = 0;
        for (const Item& p : line.items) pen += p.advance;
        // A space never starts a new line but hangs over the edge. The 0.01 absorbs rounding when
        // the rectangle is just as wide as the text, and an empty line takes its first character
        // however narrow the rectangle is.
        if (wrap && !IsSpace(it.c->codepoint) && pen + it.advance > rect.width + 0.01f &&
            !line.items.empty()) {
            // Last break opportunity on this line: after a space or before a character that breaks anywhere.
            size_t cut = 0;
            // Searches backwards; 0 means no break was found. If the r of "hello wor" overflows,
            // the cut is 6: "hello " stays and "wo" moves down ahead of the r.
            for (size_t k = line.items.size(); k-- > 1;) {
                char32_t prev = line.items[k - 1].c->codepoint, cur = line.items[k].c->codepoint;
                if ((IsSpace(prev) && !IsSpace(cur)) || BreaksAnywhere(cur)) {
                    cut = k;
                    break;
                }
            }
            // When the break can fall right before the new character, nothing moves down and the
            // next line starts with it.
            if (BreaksAnywhere(it.c->codepoint) || IsSpace(line.items.back().c->codepoint))
                cut = line.items.size();
            if (cut == 0) cut = line.items.size();  // one long word: break inside it
            Line next;
            // The tail is copied before the resize drops it.
            next.items.assign(line.items.begin() + static_cast<long>(cut), line.items.end());
            line.items.resize(cut);
            lines.push_back(std::move(next));
        }
        // Asks for the last line again, because the push above may have moved the lines and left
        // the reference dangling.
        lines.back().items.push_back(it);
    }

    // Line heights from the largest size on each line.
    float total = 0, widest = 0;
    for (Line& l : lines) {
        finish(l);
        // Starting from the label's own size keeps a line of smaller text, or an empty one, at
        // normal height.
        int px = basePx;
        for (const Item& it : l.items)
            if (it.c->codepoint != '\n') px = std::max(px, it.px);
        if (l.items.empty() || (l.items.size() == 1 && l.items[0].c->codepoint == '\n')) px = basePx;
        FontMetrics m = font ? font->Metrics(px) : baseMetrics;
        l.ascender = m.ascender / scale;
        l.height = m.lineHeight / scale * settings.lineSpacing;
        total += l.height;
        widest = std::max(widest, l.width);
    }
    out.preferredSize = {widest, total};

    // The anchor counts row by row: 5 gives column 2 and row 1, the middle right.
    int a = static_cast<int>(settings.alignment);
    int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // Lines are placed downwards from here. Middle rows put half the total above the centre: 40
    // units of text around y 50 start at 70.
    float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + total / 2 : rect.yMin() + total;
    int lineIndex = 0;
    for (const Line& l : lines) {
        float baseline = top - l.ascender;
        float x = column == 0   ? rect.xMin()
                  : column == 1 ? rect.center().x - l.width / 2
                                : rect.xMax() - l.width;
        out.lineTops.push_back(top);
        for (const Item& it : l.items) {
            float x1 = x + it.advance;
            out.chars.push_back({it.c->sourceIndex, x, x1, baseline, lineIndex});
            const FontGlyph& g = *it.glyph;
            if (g.hasImage) {
                float gx = x;
                // Centres the glyph in its fixed cell: 8 units in a cell of 12 move right by 2.
                if (it.c->style.monospace > 0) gx += (it.advance - g.advance / scale) / 2;
                GlyphQuad q;
                // bearingY measures from the baseline up to the glyph's top. With 10 and a height
                // of 13, the glyph reaches 3 pixels below the baseline.
                q.min = {gx + g.bearingX / scale, baseline + (g.bearingY - g.height) / scale};
                q.max = {q.min.x + g.width / scale, baseline + g.bearingY / scale};
                q.uvMin = g.uvMin;
                q.uvMax = g.uvMax;
                q.color = it.c->style.color;
                q.page = g.page;
                out.glyphs.push_back(q);
            }
            x = x1;
        }
        top -= l.height;
        ++lineIndex;
    }
    return out;
}

}  // namespace engine
