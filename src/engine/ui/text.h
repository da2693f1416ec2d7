// A UI text label. Rich-text tags (<size>, <color>, <mspace>, <b>, <i>) are interpreted when it is
// laid out; Korean and English mix freely.
#pragma once

#include <string>

#include "engine/render/text_layout.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"

namespace engine {

class Text : public Graphic {
public:
    enum class Overflow { Wrap, Overflow };
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    float lineSpacing = 1.0f;
    Overflow horizontalOverflow = Overflow::Wrap;
    bool bold = false;
    FontFace* font = nullptr;  // null: the game's font
    Text() { raycastTarget = false; }

    // The label laid out in its rectangle; `pixelScale` is the canvas's scale factor.
    TextLayout Layout(float pixelScale = 1.0f) const;
    float preferredWidth() const { return Layout().preferredSize.x; }
    float preferredHeight() const { return Layout().preferredSize.y; }
};

}  // namespace engine
