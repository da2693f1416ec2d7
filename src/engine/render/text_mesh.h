// A text label placed in the world (the floating captions over the table). The text lies in the object's
// x-y plane, reading along +x with +y up, facing -z like a sprite. One line is `characterSize` x
// fontSize / 10 world units high (fontSize 0 counts as 10), so the default is one unit per line.
// The text is laid out by the game's text engine: <size=N> (relative to fontSize), <color>, <mspace>,
// <b>, <i>, line breaks, Korean and English in one string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"

namespace engine {

class TextureLibrary;

class TextMesh : public Renderer {
public:
    std::string text;
    Color color = Color::white();
    int fontSize = 0;  // 0: the font's default size
    float characterSize = 1.0f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool richText = true;

    // The label's glyphs in the object's space.
    std::vector<GlyphQuad> Layout(FontFace& font) const;
    // Quads of the label in the object's space, atlas coordinates in uv; empty without a font.
    MeshData BuildGeometry(FontFace& font) const;
    void Collect(RenderContext& context, std::vector<DrawItem>& out) override;

protected:
    std::shared_ptr<Material> DefaultMaterial() const override { return Material::Unlit(Color::white()); }
};

// Glyphs of a text block around the anchor point at the origin, one line of the base size
// `lineWorldHeight` units high; <size=N> tags are relative to `fontSize`. Also for labels drawn
// outside the scene (the frame time readout).
std::vector<GlyphQuad> LayoutWorldText(FontFace& font, std::string_view text, bool richText, float fontSize,
                                       float lineWorldHeight, TextAnchor anchor);
// Quads of the glyphs on atlas page `page`, or of all of them for -1, facing -z.
MeshData GlyphMesh(const std::vector<GlyphQuad>& glyphs, int page = -1);
// The atlas pages the glyphs use, in the order they first need them.
std::vector<int> GlyphPages(const std::vector<GlyphQuad>& glyphs);
// An atlas page as a texture, uploaded again after glyphs were added to it.
TextureId UploadGlyphPage(TextureLibrary& textures, FontFace& font, int page);

}  // namespace engine
