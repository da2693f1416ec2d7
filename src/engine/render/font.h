// A plain font for world-space labels until the UI text engine draws them: glyphs rasterised with
// FreeType into one atlas on demand, from the system's sans-serif font found with fontconfig, with a
// Korean-capable fallback for glyphs the first font lacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/bitmap.h"

namespace engine {

struct Glyph {
    // Atlas rectangle in pixels and the placement relative to the pen on the baseline (y up).
    int x = 0, y = 0, width = 0, height = 0;
    float left = 0, top = 0, advance = 0;
};

class Font {
public:
    // The shared label font; null (with a log line) when no font file can be found or read.
    static Font* Default();
    // Opens a font file; `fallback` may be empty.
    static std::unique_ptr<Font> Open(const std::string& path, const std::string& fallback,
                                      int pixelSize = 48);
    ~Font();

    int pixelSize() const { return m_pixelSize; }
    float lineHeight() const { return m_lineHeight; }
    float ascender() const { return m_ascender; }
    // The glyph for a code point, rasterised on first use; a missing glyph gives the font's box glyph.
    const Glyph& GetGlyph(uint32_t codepoint);
    const Bitmap& atlas() const { return m_atlas; }
    // Grows whenever glyphs were added to the atlas.
    uint64_t atlasVersion() const { return m_version; }

private:
    Font() = default;
    struct Faces;
    std::unique_ptr<Faces> m_faces;
    int m_pixelSize = 48;
    float m_lineHeight = 0, m_ascender = 0;
    Bitmap m_atlas;
    int m_penX = 1, m_penY = 1, m_rowHeight = 0;
    uint64_t m_version = 1;
    std::unordered_map<uint32_t, Glyph> m_glyphs;
};

// Code points of a UTF-8 string; invalid bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace engine
