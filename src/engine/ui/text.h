// A UI text label. Rich-text tags (<size>, <color>, <mspace>) are interpreted when it is drawn.
#pragma once

#include <string>

#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"

namespace engine {

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    float lineSpacing = 1.0f;
    Text() { raycastTarget = false; }
};

}  // namespace engine
