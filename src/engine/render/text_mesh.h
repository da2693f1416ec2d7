// A text label placed in the world (the floating captions over the table). The text lies in the object's
// x-y plane, reading along +x with +y up, facing -z like a sprite. One line is `characterSize` x
// fontSize / 10 world units high (fontSize 0 counts as 10), so the default is one unit per line.
// Rich text: <color=#rrggbb>, <color=#rrggbbaa> or <color=red> ... </color> tints; other tags (<b>, <size=..>) are
// dropped.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class Font;
class TextureLibrary;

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

class TextMesh : public Renderer {
public:
    std::string text;
    Color color = Color::white();
    int fontSize = 0;  // 0: the font's default size
    float characterSize = 1.0f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool richText = true;

    // Quads of the label in the object's space, atlas coordinates in uv; empty without a font.
    MeshData BuildGeometry(Font& font) const;
    void Collect(RenderContext& context, std::vector<DrawItem>& out) override;

protected:
    std::shared_ptr<Material> DefaultMaterial() const override { return Material::Unlit(Color::white()); }
};

// Quads of a text block with one line `lineWorldHeight` units high, around the anchor point at the
// origin; for labels drawn outside the scene (the frame time readout).
MeshData LayoutText(Font& font, const std::string& text, bool richText, float lineWorldHeight,
                    TextAnchor anchor);
// The font's glyph atlas as a texture, uploaded again after glyphs were added.
TextureId UploadFontAtlas(TextureLibrary& textures, Font& font);

}  // namespace engine
