#include "engine/render/text_mesh.h"

#include <algorithm>

#include "engine/render/font.h"
#include "engine/render/texture_library.h"

namespace engine {

namespace {

struct Run {
    uint32_t codepoint;
    Color color;
};

bool ParseHex(const std::string& s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char c = s[1 + i * 2 + k];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return false;
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        v[i] = byte;
    }
    out = Color::Bytes(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                       static_cast<int>(v[3]));
    return true;
}

// "#rrggbb", "#rrggbbaa" or one of the usual colour names, quoted or not.
bool ParseColor(std::string s, Color& out) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    if (!s.empty() && s[0] == '#') return ParseHex(s, out);
    static const std::pair<const char*, Color> names[] = {{"white", Color::white()},
                                                          {"black", Color::black()},
                                                          {"red", Color::red()},
                                                          {"green", Color::Bytes(0, 128, 0)},
                                                          {"blue", Color::blue()},
                                                          {"yellow", Color::Bytes(255, 255, 0)},
                                                          {"cyan", Color(0, 1, 1)},
                                                          {"magenta", Color(1, 0, 1)},
                                                          {"grey", Color::gray()},
                                                          {"gray", Color::gray()},
                                                          {"orange", Color::Bytes(255, 165, 0)},
                                                          {"purple", Color::Bytes(128, 0, 128)},
                                                          {"lime", Color(0, 1, 0)},
                                                          {"brown", Color::Bytes(165, 42, 42)}};
    for (const auto& [name, c] : names)
        if (s == name) {
            out = c;
            return true;
        }
    return false;
}

// Splits rich text into coloured code points; an unknown or unclosed tag is shown as typed.
std::vector<Run> Parse(const std::string& text, bool rich) {
    std::vector<Run> out;
    std::vector<Color> stack{Color::white()};
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                Color c;
                bool known = true;
                if (tag.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), c))
                    stack.push_back(c);
                else if (tag == "/color")
                    stack.size() > 1 ? stack.pop_back() : void();
                else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" ||
                         tag.rfind("size=", 0) == 0 || tag == "/size")
                    ;
                else
                    known = false;
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        size_t next = text.find('<', i + 1);
        if (!rich) next = std::string::npos;
        std::string chunk = text.substr(i, next == std::string::npos ? std::string::npos : next - i);
        for (uint32_t cp : DecodeUtf8(chunk)) out.push_back({cp, stack.back()});
        i = next == std::string::npos ? text.size() : next;
    }
    return out;
}

}  // namespace

MeshData LayoutText(Font& font, const std::string& text, bool richText, float lineWorldHeight,
                    TextAnchor anchor) {
    MeshData m;
    std::vector<Run> runs = Parse(text, richText);
    // Lines and their widths in font pixels.
    std::vector<std::vector<Run>> lines(1);
    for (const Run& r : runs) {
        if (r.codepoint == '\n')
            lines.emplace_back();
        else if (r.codepoint != '\r')
            lines.back().push_back(r);
    }
    std::vector<float> widths;
    float widest = 0;
    for (const auto& line : lines) {
        float w = 0;
        for (const Run& r : line) w += font.GetGlyph(r.codepoint).advance;
        widths.push_back(w);
        widest = std::max(widest, w);
    }
    const float lineHeight = font.lineHeight();
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    const float scale = lineWorldHeight / lineHeight;
    const int a = static_cast<int>(anchor);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // Top of the block relative to the anchor point.
    float top = row == 0 ? 0 : row == 1 ? blockHeight * 0.5f : blockHeight;
    const float aw = static_cast<float>(font.atlas().width), ah = static_cast<float>(font.atlas().height);
    const Vector3 n{0, 0, -1};
    for (size_t li = 0; li < lines.size(); ++li) {
        float x = column == 0 ? 0 : column == 1 ? -widths[li] * 0.5f : -widths[li];
        float baseline = top - font.ascender() - lineHeight * static_cast<float>(li);
        for (const Run& r : lines[li]) {
            const Glyph& g = font.GetGlyph(r.codepoint);
            if (g.width > 0 && g.height > 0) {
                float x0 = (x + g.left) * scale, x1 = (x + g.left + g.width) * scale;
                float y1 = (baseline + g.top) * scale, y0 = (baseline + g.top - g.height) * scale;
                // Atlas rows run down from the top of the image, which is v = 1.
                float u0 = g.x / aw, u1 = (g.x + g.width) / aw;
                float v1 = 1.0f - g.y / ah, v0 = 1.0f - (g.y + g.height) / ah;
                m.AddQuad({{x1, y0, 0}, n, {u1, v0}, r.color}, {{x0, y0, 0}, n, {u0, v0}, r.color},
                          {{x0, y1, 0}, n, {u0, v1}, r.color}, {{x1, y1, 0}, n, {u1, v1}, r.color});
            }
            x += g.advance;
        }
    }
    return m;
}

MeshData TextMesh::BuildGeometry(Font& font) const {
    float line = characterSize * static_cast<float>(fontSize > 0 ? fontSize : 10) / 10.0f;
    return LayoutText(font, text, richText, line, anchor);
}

TextureId UploadFontAtlas(TextureLibrary& textures, Font& font) {
    // Uploaded again whenever new glyphs were drawn into the atlas.
    static uint64_t uploaded = 0;
    TextureId atlas = textures.Find("font/labels");
    if (!atlas || uploaded != font.atlasVersion()) {
        atlas = textures.Add("font/labels", font.atlas(), {false, false, true});
        uploaded = font.atlasVersion();
    }
    return atlas;
}

void TextMesh::Collect(RenderContext& context, std::vector<DrawItem>& out) {
    if (text.empty()) return;
    Font* font = Font::Default();
    if (!font) return;
    MeshData m = BuildGeometry(*font);
    if (m.indices.empty()) return;
    TextureId atlas = UploadFontAtlas(context.textures(), *font);
    DrawItem item;
    item.mesh = context.FrameMesh(m);
    item.model = transform().localToWorldMatrix();
    item.surface = context.Surface(EnsureMaterial());
    item.surface.color = item.surface.color * color;
    item.surface.texture = atlas;
    item.surface.doubleSided = true;
    item.sortingOrder = sortingOrder;
    out.push_back(item);
}

}  // namespace engine
