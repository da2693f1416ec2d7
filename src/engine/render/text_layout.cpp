/*
 * Lays out markup in passes that feed one another. The parsed characters are measured into items,
 * kerning adjusts their advances, the items are broken into lines, each line gets its width and
 * height, and only then can the block be aligned and the quads placed. Glyphs are rendered at a
 * rounded pixel size and scaled back by a per-item unit, so measuring and placing both work in
 * layout units. Without a font the same passes run on estimated metrics.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Scripts written without spaces between words may break before any character.
bool BreaksAnywhere(char32_t c) {
    // The ranges cover Hangul jamo, the CJK blocks from radicals through kana to the unified
    // ideographs, Hangul syllables, compatibility ideographs, and the half-width and full-width
    // forms.
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// One measured character. Both pointers are borrowed: `c` points into the parsed characters, and
// `glyph` into the font or the shared empty glyph, so a glyph must stay in place while later ones
// are fetched.
struct Item {
    const StyledChar* c;
    const FontGlyph* glyph;
    float advance;  // layout units
    int px;         // the size the glyph is rendered at
    float unit;     // layout units per rendered pixel
};

struct Line {
    std::vector<Item> items;
    float width = 0;  // without trailing spaces
    float ascender = 0, height = 0;
};

}  // namespace

int RenderedSize(float pixels) {
    // The small slack keeps float noise from costing a size: 12.005 stays 12, while 12.3 becomes
    // 13. The result is at least 1, which lets callers divide by it.
    int p = static_cast<int>(std::ceil(pixels - 0.01f));
    if (p <= 16) return std::max(p, 1);
    int step = p <= 32 ? 2 : p <= 64 ? 4 : p <= 128 ? 8 : 16;
    // Rounds up to the step: 33 has step 4, so (33 + 3) / 4 * 4 = 36.
    return std::min(512, (p + step - 1) / step * step);
}

TextLayout LayoutText(std::string_view markup, const TextSettings& settings, const Rect& rect,
                      FontFace* font) {
    TextLayout out;
    out.font = font;
    float scale = settings.pixelScale > 0.01f ? settings.pixelScale : 1.0f;
    auto pixels = [&](float size) { return RenderedSize(size * scale); };
    // Size 33 rendered at 36 pixels gives 33 / 36, which shrinks the glyph back to exactly the
    // size asked for.
    auto unitOf = [&](float size, int px) { return size / static_cast<float>(px); };
    int basePx = pixels(settings.fontSize);
    float baseUnit = unitOf(settings.fontSize, basePx);
    FontMetrics baseMetrics = font ? font->Metrics(basePx) : FontMetrics{};
    if (!font) baseMetrics = {basePx * 0.8f, basePx * 0.2f, basePx * 1.2f};
    out.lineHeight = baseMetrics.lineHeight * baseUnit * settings.lineSpacing;

    TextStyle base;
    base.size = settings.fontSize;
    base.color = settings.color;
    base.bold = settings.bold;
    // The items below keep pointers into this vector, so it must not change or go away before the
    // quads are built.
    std::vector<StyledChar> chars = RichText::Parse(markup, base, settings.richText);

    // Measure.
    std::vector<Item> items;
    items.reserve(chars.size());
    // Stands in for newlines and for a missing font, so that every item has a glyph to
    // dereference.
    static const FontGlyph kEmpty{};
    for (const StyledChar& c : chars) {
        int px = pixels(c.style.size);
        float unit = unitOf(c.style.size, px);
        const FontGlyph* g = &kEmpty;
        float advance = 0;
        if (c.codepoint != '\n') {
            if (font) {
                g = &font->GetGlyph(c.codepoint == '\t' ? U' ' : c.codepoint, px, c.style.bold,
                                    c.style.italic);
                advance = g->advance * unit;
                if (c.codepoint == '\t') advance *= 4;
            } else {
                advance = c.style.size * 0.6f;
            }
            // Comes last so that the fixed advance also replaces the fourfold width of a tab.
            if (c.style.monospace > 0) advance = c.style.monospace;
        }
        items.push_back({&c, g, advance, px, unit});
    }
    // The pair's kerning goes into the advance of the left character, which shifts everything
    // after it. Neighbours rendered at different pixel sizes get none, as one kerning value could
    // not fit both.
    if (font)
        for (size_t i = 1; i < items.size(); ++i)
            if (items[i].c->style.monospace <= 0 && items[i].px == items[i - 1].px)
                items[i - 1].advance +=
                    font->Kerning(items[i - 1].c->codepoint, items[i].c->codepoint, items[i].px) *
                    items[i].unit;

    // Break into lines.
    bool wrap = settings.wrap && rect.width > 0;
    std::vector<Line> lines(1);
    auto finish = [&](Line& l) {
        // Spaces are held back until something visible follows, so inner spaces count towards the
        // width and those at the end do not.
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
    float pen = 0;  // advance of the current line so far
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        Line& line = lines.back();
        if (it.c->codepoint == '\n') {
            // The newline stays on the line it ends and so gets a placement of its own. A newline
            // at the very end still opens an empty last line.
            line.items.push_back(it);
            lines.emplace_back();
            pen = 0;
            continue;
        }
        // Spaces never start a new line; they may hang over the edge. A character wider than the
        // whole rect is still placed when its line is empty.
        if (wrap && !IsSpace(it.c->codepoint) && pen + it.advance > rect.width + 0.01f &&
            !line.items.empty()) {
            // Last break opportunity on this line: after a space or before a character that breaks anywhere.
            size_t cut = 0;
            // Stops at 1 because a cut at 0 would leave this line empty. If the third "b" of "aaaa
            // bbbb" overflows, the cut is 5: "aaaa " stays and "bb" moves down.
            for (size_t k = line.items.size(); k-- > 1;) {
                char32_t prev = line.items[k - 1].c->codepoint, cur = line.items[k].c->codepoint;
                if ((IsSpace(prev) && !IsSpace(cur)) || BreaksAnywhere(cur)) {
                    cut = k;
                    break;
                }
            }
            // The incoming character can itself begin the next line, so nothing already placed has
            // to move.
            if (BreaksAnywhere(it.c->codepoint) || IsSpace(line.items.back().c->codepoint))
                cut = line.items.size();
            if (cut == 0) cut = line.items.size();  // one long word: break inside it
            Line next;
            next.items.assign(line.items.begin() + static_cast<long>(cut), line.items.end());
            line.items.resize(cut);
            pen = 0;
            // The moved characters already take up room on the new line.
            for (const Item& p : next.items) pen += p.advance;
            lines.push_back(std::move(next));
        }
        // Looks the line up again, since the push_back above may have moved the lines and left
        // `line` dangling.
        lines.back().items.push_back(it);
        pen += it.advance;
    }

    // Line heights from the largest size on each line.
    float total = 0, widest = 0;
    for (Line& l : lines) {
        finish(l);
        // The largest size on the line sets its height; an empty line has the label's own.
        int px = basePx;
        // Starting from the label's size means smaller tagged text never makes a line lower than
        // the label's normal one.
        float unit = baseUnit, largest = settings.fontSize;
        for (const Item& it : l.items)
            if (it.c->codepoint != '\n' && it.c->style.size > largest) {
                largest = it.c->style.size;
                px = it.px;
                unit = it.unit;
            }
        FontMetrics m = font ? font->Metrics(px) : FontMetrics{px * 0.8f, px * 0.2f, px * 1.2f};
        l.ascender = m.ascender * unit;
        l.height = m.lineHeight * unit * settings.lineSpacing;
        total += l.height;
        widest = std::max(widest, l.width);
    }
    out.preferredSize = {widest, total};

    int a = static_cast<int>(settings.alignment);
    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column 2 and
    // row 1.
    int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // y points up, so this is the block's highest edge. A block of height 24 centred on y = 0
    // starts at 12.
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
                float u = it.unit;
                // Centres the glyph in its fixed cell: an advance of 10 in a cell of 12 moves it
                // right by 1.
                if (it.c->style.monospace > 0) gx += (it.advance - g.advance * u) / 2;
                GlyphQuad q;
                // bearingY reaches from the baseline up to the glyph's top. With bearingY 10 and
                // height 13 the bottom lies 3 below the baseline.
                q.min = {gx + g.bearingX * u, baseline + (g.bearingY - g.height) * u};
                q.max = {q.min.x + g.width * u, baseline + g.bearingY * u};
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
