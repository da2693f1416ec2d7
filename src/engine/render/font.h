// Fonts through FreeType, found with fontconfig, and the glyph atlas they draw into.
//
//   FontFace* font = Fonts::Default();               // a Korean-capable sans font, or null
//   const FontGlyph& g = font->GetGlyph(U'한', 28);   // rendered once into the atlas, then cached
//
// Atlas pages are RGBA bitmaps (white, coverage in alpha) that the UI pass and the world-space labels
// upload whenever their version changes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"

namespace engine {

struct FontGlyph {
    bool hasImage = false;  // false for spaces and glyphs without ink
    int page = 0;
    Vector2 uvMin, uvMax;  // v = 1 is the top of a page
    int width = 0, height = 0;
    int bearingX = 0, bearingY = 0;  // pen to the bitmap's left edge / top edge, pixels
    float advance = 0;               // pixels
};

struct FontMetrics {
    float ascender = 0;   // above the baseline, pixels
    float descender = 0;  // below the baseline, pixels (positive)
    float lineHeight = 0;
};

class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    struct Page {
        Bitmap image;
        uint64_t version = 0;  // unique across pages and atlases: changes whenever the pixels do
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    // Reserves a w x h cell (plus padding); returns the page and the cell's top-left pixel.
    bool Reserve(int w, int h, int& page, int& x, int& y);
    Page& page(int i) { return m_pages[i]; }
    const std::vector<Page>& pages() const { return m_pages; }

private:
    std::vector<Page> m_pages;
};

class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    // Null with a reason when the file cannot be opened as a font.
    static std::unique_ptr<FontFace> Open(const std::string& file, std::string* error = nullptr);

    const std::string& file() const { return m_file; }
    const std::string& family() const { return m_family; }
    bool HasGlyph(char32_t cp) const;
    const FontGlyph& GetGlyph(char32_t cp, int pixelSize, bool bold = false, bool italic = false);
    FontMetrics Metrics(int pixelSize);
    float Kerning(char32_t left, char32_t right, int pixelSize);
    GlyphAtlas& atlas() { return m_atlas; }
    // Starts the atlas afresh when it has grown past `maxPages` (a long session of changing texts);
    // glyphs are rendered again as they are needed. Only between layouts: earlier layouts' quads go stale.
    bool TrimAtlas(int maxPages);
    // Unique per font, for texture names.
    int id() const { return m_id; }

private:
    FontFace() = default;
    bool SetSize(int pixelSize);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_file, m_family;
    int m_id = 0;
    int m_size = 0;
    GlyphAtlas m_atlas;
    std::map<std::tuple<char32_t, int, int>, FontGlyph> m_glyphs;
    std::map<int, FontMetrics> m_metrics;
};

class Fonts {
public:
    // The game's font: BILLIARDS_FONT when set, else the first of Nanum Gothic, Nanum Barun Gothic,
    // Noto Sans CJK KR or any font with Hangul that fontconfig knows. Null (logged once) when none.
    static FontFace* Default();
    // The file fontconfig picks for a pattern such as "NanumGothic" or ":lang=ko", when it covers `needs`.
    static std::string FindFile(const std::string& pattern, char32_t needs = 0);
};

}  // namespace engine
