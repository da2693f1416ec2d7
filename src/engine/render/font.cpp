#include "engine/render/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

namespace engine {

struct Font::Faces {
    FT_Library library = nullptr;
    FT_Face primary = nullptr;
    FT_Face fallback = nullptr;
    ~Faces() {
        if (fallback) FT_Done_Face(fallback);
        if (primary) FT_Done_Face(primary);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

std::string Match(const char* pattern) {
    std::string path;
    if (!FcInit()) return path;
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!p) return path;
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    if (FcPattern* m = FcFontMatch(nullptr, p, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(m);
    }
    FcPatternDestroy(p);
    return path;
}

}  // namespace

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + extra >= text.size())) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (n & 0x3f);
        }
        out.push_back(ok ? cp : 0xfffd);
        i += ok ? extra + 1 : 1;
    }
    return out;
}

Font* Font::Default() {
    static std::unique_ptr<Font> font = [] {
        std::string primary = Match("sans-serif");
        std::string korean = Match("sans-serif:lang=ko");
        if (primary.empty()) primary = korean;
        auto f = primary.empty() ? nullptr : Open(primary, korean == primary ? "" : korean);
        if (!f) std::fprintf(stderr, "render: no font for text labels\n");
        return f;
    }();
    return font.get();
}

std::unique_ptr<Font> Font::Open(const std::string& path, const std::string& fallback, int pixelSize) {
    std::unique_ptr<Font> f(new Font());
    f->m_faces = std::make_unique<Faces>();
    f->m_pixelSize = pixelSize;
    if (FT_Init_FreeType(&f->m_faces->library) != 0) return nullptr;
    if (FT_New_Face(f->m_faces->library, path.c_str(), 0, &f->m_faces->primary) != 0) {
        std::fprintf(stderr, "render: cannot open font %s\n", path.c_str());
        return nullptr;
    }
    FT_Set_Pixel_Sizes(f->m_faces->primary, 0, static_cast<FT_UInt>(pixelSize));
    if (!fallback.empty() &&
        FT_New_Face(f->m_faces->library, fallback.c_str(), 0, &f->m_faces->fallback) == 0)
        FT_Set_Pixel_Sizes(f->m_faces->fallback, 0, static_cast<FT_UInt>(pixelSize));
    FT_Face face = f->m_faces->primary;
    f->m_lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
    f->m_ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    f->m_atlas = Bitmap(1024, 1024, Color(1, 1, 1, 0));
    return f;
}

Font::~Font() = default;

const Glyph& Font::GetGlyph(uint32_t codepoint) {
    auto it = m_glyphs.find(codepoint);
    if (it != m_glyphs.end()) return it->second;
    FT_Face face = m_faces->primary;
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (index == 0 && m_faces->fallback) {
        FT_UInt alt = FT_Get_Char_Index(m_faces->fallback, codepoint);
        if (alt != 0) {
            face = m_faces->fallback;
            index = alt;
        }
    }
    Glyph g;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0) {
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = static_cast<float>(slot->bitmap_left);
        g.top = static_cast<float>(slot->bitmap_top);
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        if (m_penX + g.width + 1 > m_atlas.width) {
            m_penX = 1;
            m_penY += m_rowHeight + 1;
            m_rowHeight = 0;
        }
        if (m_penY + g.height + 1 > m_atlas.height) {
            g.width = g.height = 0;  // atlas full: the glyph keeps its advance but shows nothing
        } else {
            g.x = m_penX;
            g.y = m_penY;
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x) {
                    uint8_t a = bm.buffer[y * bm.pitch + x];
                    m_atlas.Row(g.y + y)[(g.x + x) * 4 + 3] = a;
                }
            m_penX += g.width + 1;
            m_rowHeight = std::max(m_rowHeight, g.height);
            ++m_version;
        }
    }
    return m_glyphs[codepoint] = g;
}

}  // namespace engine
