#include "engine/render/text_mesh.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/render/texture_library.h"

namespace engine {

namespace {
// The base size is rendered this many pixels high, sharp enough for a caption seen close up.
constexpr float kRenderedPixels = 48;
}  // namespace

std::vector<GlyphQuad> LayoutWorldText(FontFace& font, std::string_view text, bool richText, float fontSize,
                                       float lineWorldHeight, TextAnchor anchor) {
    TextSettings s;
    s.fontSize = fontSize > 0 ? fontSize : 10;
    s.alignment = anchor;
    s.richText = richText;
    s.wrap = false;
    s.pixelScale = kRenderedPixels / s.fontSize;
    // A rectangle of no size at the origin: the anchor is the object's position.
    TextLayout layout = LayoutText(text, s, Rect(0, 0, 0, 0), &font);
    if (layout.lineHeight <= 0) return {};
    float scale = lineWorldHeight / layout.lineHeight;
    for (GlyphQuad& q : layout.glyphs) {
        q.min = q.min * scale;
        q.max = q.max * scale;
    }
    return std::move(layout.glyphs);
}

MeshData GlyphMesh(const std::vector<GlyphQuad>& glyphs, int page) {
    MeshData m;
    const Vector3 n{0, 0, -1};
    for (const GlyphQuad& q : glyphs) {
        if (page >= 0 && q.page != page) continue;
        const Color& c = q.color;
        m.AddQuad({{q.max.x, q.min.y, 0}, n, {q.uvMax.x, q.uvMin.y}, c},
                  {{q.min.x, q.min.y, 0}, n, {q.uvMin.x, q.uvMin.y}, c},
                  {{q.min.x, q.max.y, 0}, n, {q.uvMin.x, q.uvMax.y}, c},
                  {{q.max.x, q.max.y, 0}, n, {q.uvMax.x, q.uvMax.y}, c});
    }
    return m;
}

std::vector<int> GlyphPages(const std::vector<GlyphQuad>& glyphs) {
    std::vector<int> pages;
    for (const GlyphQuad& q : glyphs)
        if (std::find(pages.begin(), pages.end(), q.page) == pages.end()) pages.push_back(q.page);
    return pages;
}

TextureId UploadGlyphPage(TextureLibrary& textures, FontFace& font, int page) {
    const GlyphAtlas::Page& p = font.atlas().pages()[static_cast<size_t>(page)];
    std::string name = "font/" + std::to_string(font.id()) + "/" + std::to_string(page);
    // Page versions are unique across pages and atlases, so one version per name tells what was sent.
    static std::unordered_map<std::string, uint64_t> uploaded;
    TextureId id = textures.Find(name);
    if (!id || uploaded[name] != p.version) {
        id = textures.Add(name, p.image, {false, false, true});
        uploaded[name] = p.version;
    }
    return id;
}

std::vector<GlyphQuad> TextMesh::Layout(FontFace& font) const {
    float size = static_cast<float>(fontSize > 0 ? fontSize : 10);
    return LayoutWorldText(font, text, richText, size, characterSize * size / 10.0f, anchor);
}

MeshData TextMesh::BuildGeometry(FontFace& font) const {
    return GlyphMesh(Layout(font));
}

void TextMesh::Collect(RenderContext& context, std::vector<DrawItem>& out) {
    if (text.empty()) return;
    FontFace* font = Fonts::Default();
    if (!font) return;
    std::vector<GlyphQuad> glyphs = Layout(*font);
    if (glyphs.empty()) return;
    SurfaceParams surface = context.Surface(EnsureMaterial());
    surface.color = surface.color * color;
    surface.doubleSided = true;
    // One draw per atlas page; the pages are uploaded once every glyph of the label is in them.
    std::vector<int> pages = GlyphPages(glyphs);
    for (int page : pages) {
        DrawItem item;
        item.mesh = context.FrameMesh(GlyphMesh(glyphs, page));
        item.model = transform().localToWorldMatrix();
        item.surface = surface;
        item.surface.texture = UploadGlyphPage(context.textures(), *font, page);
        item.sortingOrder = sortingOrder;
        out.push_back(item);
    }
}

}  // namespace engine
