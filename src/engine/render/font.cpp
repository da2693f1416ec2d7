/*
 * Opens font files with FreeType, renders glyphs on demand into atlas pages, and finds font files
 * through fontconfig. GetGlyph is the centre: it looks in the cache, sets the face's size, renders
 * the outline, reserves a cell in the atlas and copies the coverage there. A face holds one size
 * and one transform at a time, so the methods that measure or render set the size first, and a
 * slant is undone straight after loading. Fonts::Default picks one font for the whole process and
 * keeps it.
 */
#include "engine/render/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
constexpr int kPadding = 1;

// One FreeType instance is shared by the faces and started on first use. If the start fails the
// null is kept, and FontFace::Open then fails for each file.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) std::fprintf(stderr, "text: FreeType did not start\n");
        return l;
    }();
    return lib;
}
}  // namespace

// Cells fill a shelf from left to right. A 20 x 30 glyph takes 22 x 32 with padding, so on a new
// page the first cell starts at (1, 1) and the next at (23, 1). Returns false when the padded cell
// is larger than a page.
bool GlyphAtlas::Reserve(int w, int h, int& page, int& x, int& y) {
    w += 2 * kPadding;
    h += 2 * kPadding;
    if (w > kPageSize || h > kPageSize) return false;
    if (m_pages.empty()) m_pages.push_back({Bitmap(kPageSize, kPageSize, Color(1, 1, 1, 0))});
    Page* p = &m_pages.back();
    // The shelf is full: the next one starts below the tallest cell of this one.
    if (p->shelfX + w > kPageSize) {
        p->shelfY += p->shelfHeight;
        p->shelfX = 0;
        p->shelfHeight = 0;
    }
    // Only the last page is tried, so space left on earlier pages is not used again. The pointer
    // is taken anew because push_back may move the pages.
    if (p->shelfY + h > kPageSize) {
        m_pages.push_back({Bitmap(kPageSize, kPageSize, Color(1, 1, 1, 0))});
        p = &m_pages.back();
    }
    page = static_cast<int>(m_pages.size()) - 1;
    x = p->shelfX + kPadding;
    y = p->shelfY + kPadding;
    p->shelfX += w;
    if (h > p->shelfHeight) p->shelfHeight = h;
    return true;
}

struct FontFace::Impl {
    FT_Face face = nullptr;
};

FontFace::~FontFace() {
    if (m_impl && m_impl->face) FT_Done_Face(m_impl->face);
}

std::unique_ptr<FontFace> FontFace::Open(const std::string& file, std::string* error) {
    static int nextId = 0;
    FT_Library lib = Library();
    FT_Face face = nullptr;
    if (!lib || FT_New_Face(lib, file.c_str(), 0, &face) != 0 || !face) {
        if (error) *error = "cannot open font \"" + file + "\"";
        return nullptr;
    }
    // Bitmap-only fonts are refused, since GetGlyph loads outlines and asks for arbitrary sizes.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        if (error) *error = "font \"" + file + "\" has no outlines";
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    std::unique_ptr<FontFace> f(new FontFace());
    f->m_impl = std::make_unique<Impl>();
    f->m_impl->face = face;
    f->m_file = file;
    f->m_family = face->family_name ? face->family_name : "";
    f->m_id = nextId++;
    return f;
}

// Remembers the face's current size to skip needless changes. On failure m_size keeps its old
// value, so the next call tries again.
bool FontFace::SetSize(int pixelSize) {
    if (pixelSize == m_size) return true;
    if (FT_Set_Pixel_Sizes(m_impl->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    m_size = pixelSize;
    return true;
}

// Clearing the glyph map destroys the entries that GetGlyph returned by reference, so callers must
// not hold on to them. The metrics stay, as they do not depend on the atlas.
bool FontFace::TrimAtlas(int maxPages) {
    if (static_cast<int>(m_atlas.pages().size()) <= maxPages) return false;
    m_atlas = GlyphAtlas();
    m_glyphs.clear();
    return true;
}

bool FontFace::HasGlyph(char32_t cp) const {
    return FT_Get_Char_Index(m_impl->face, cp) != 0;
}

FontMetrics FontFace::Metrics(int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    auto it = m_metrics.find(pixelSize);
    if (it != m_metrics.end()) return it->second;
    FontMetrics m;
    if (SetSize(pixelSize)) {
        const FT_Size_Metrics& sm = m_impl->face->size->metrics;
        // FreeType measures in 64ths of a pixel, so 1792 means 28 pixels. Its descender is
        // negative below the baseline, hence the changed sign.
        m.ascender = sm.ascender / 64.0f;
        m.descender = -sm.descender / 64.0f;
        m.lineHeight = sm.height / 64.0f;
    }
    // Zero metrics from a failed size change are cached too.
    return m_metrics[pixelSize] = m;
}

// Returns the pixels to add between the two characters, negative when they move closer, and 0 when
// the font has no kerning table.
float FontFace::Kerning(char32_t left, char32_t right, int pixelSize) {
    if (!FT_HAS_KERNING(m_impl->face) || !SetSize(std::max(1, pixelSize))) return 0;
    FT_Vector k{};
    FT_Get_Kerning(m_impl->face, FT_Get_Char_Index(m_impl->face, left),
                   FT_Get_Char_Index(m_impl->face, right), FT_KERNING_DEFAULT, &k);
    return k.x / 64.0f;
}

const FontGlyph& FontFace::GetGlyph(char32_t cp, int pixelSize, bool bold, bool italic) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Bold is bit 1 and italic bit 2, so bold italic is 3 and each style has its own cache entry.
    auto key = std::make_tuple(cp, pixelSize, (bold ? 1 : 0) | (italic ? 2 : 0));
    auto it = m_glyphs.find(key);
    if (it != m_glyphs.end()) return it->second;
    // Characters the font lacks all show its one box glyph: drawn once, not once per character.
    if (cp != 0 && FT_Get_Char_Index(m_impl->face, cp) == 0) {
        // Glyph 0 skips this branch, so the recursion is one level deep. The copy points to the
        // same atlas cell as the box.
        FontGlyph box = GetGlyph(0, pixelSize, bold, italic);
        return m_glyphs[key] = box;
    }
    // The entry exists before rendering starts, so the early returns below leave a cached glyph
    // without an image that is not tried again. A std::map keeps this reference valid when other
    // glyphs are added.
    FontGlyph& g = m_glyphs[key];
    if (!SetSize(pixelSize)) return g;
    FT_Face face = m_impl->face;
    if (italic) {
        // 0x3000 / 0x10000 is 0.1875: a point 16 pixels above the baseline moves 3 pixels to the
        // right.
        FT_Matrix shear{0x10000, 0x3000, 0, 0x10000};  // about 10 degrees
        FT_Set_Transform(face, &shear, nullptr);
    }
    FT_Error err = FT_Load_Char(face, cp, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
    // The transform belongs to the face, so it is reset even after a failed load; otherwise later
    // upright glyphs would lean.
    if (italic) FT_Set_Transform(face, nullptr, nullptr);
    if (err != 0) return g;
    if (bold) FT_GlyphSlot_Embolden(face->glyph);
    g.advance = face->glyph->advance.x / 64.0f;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = face->glyph->bitmap;
    g.bearingX = face->glyph->bitmap_left;
    g.bearingY = face->glyph->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    // A space ends here with its advance set and no atlas cell.
    if (g.width == 0 || g.height == 0) return g;
    int page = 0, x = 0, y = 0;
    if (!m_atlas.Reserve(g.width, g.height, page, x, y)) return g;
    GlyphAtlas::Page& p = m_atlas.page(page);
    for (int row = 0; row < g.height; ++row) {
        // Rows are pitch bytes apart, which can be more than the glyph's width.
        const unsigned char* src = bm.buffer + row * bm.pitch;
        uint8_t* dst = p.image.Row(y + row) + x * 4;
        for (int col = 0; col < g.width; ++col) dst[col * 4 + 3] = src[col];
    }
    static uint64_t versions = 0;
    p.version = ++versions;
    float s = static_cast<float>(GlyphAtlas::kPageSize);
    g.hasImage = true;
    g.page = page;
    // Pixel rows count down from the top while v counts up. With y = 1 and height 30, v runs from
    // 1 - 31/1024 to 1 - 1/1024.
    g.uvMin = {x / s, 1.0f - (y + g.height) / s};
    g.uvMax = {(x + g.width) / s, 1.0f - y / s};
    return g;
}

std::string Fonts::FindFile(const std::string& pattern, char32_t needs) {
    static bool ready = FcInit();
    if (!ready) return {};
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return {};
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string file;
    if (match) {
        FcChar8* f = nullptr;
        FcCharSet* cs = nullptr;
        // Fontconfig returns its nearest match even for a font that is not installed, so the
        // character set decides whether the match will do.
        bool covers = needs == 0 || (FcPatternGetCharSet(match, FC_CHARSET, 0, &cs) == FcResultMatch &&
                                     FcCharSetHasChar(cs, needs));
        // The string belongs to the pattern, so it is copied before the pattern is destroyed.
        if (covers && FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch)
            file = reinterpret_cast<const char*>(f);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return file;
}

FontFace* Fonts::Default() {
    // Runs once; a null result is kept as well, so a font installed later is not noticed until a
    // restart.
    static std::unique_ptr<FontFace> font = [] {
        std::vector<std::string> files;
        if (const char* env = std::getenv("BILLIARDS_FONT"); env && *env) files.emplace_back(env);
        for (const char* p : {"NanumGothic", "NanumBarunGothic", "Noto Sans CJK KR", ":lang=ko"}) {
            // U+AC00 is the first Hangul syllable and serves as the test for Korean coverage.
            std::string f = FindFile(p, U'\uAC00');
            if (!f.empty()) files.push_back(f);
        }
        std::string any = FindFile("sans-serif");
        if (!any.empty()) files.push_back(any);
        // Files are tried in order of preference, and one that does not open gives way to the
        // next.
        for (const auto& f : files) {
            std::string error;
            if (auto font = FontFace::Open(f, &error)) return font;
            std::fprintf(stderr, "text: %s\n", error.c_str());
        }
        std::fprintf(stderr, "text: no font found; texts will not be drawn (install fonts-nanum)\n");
        return std::unique_ptr<FontFace>();
    }();
    return font.get();
}

}  // namespace engine
