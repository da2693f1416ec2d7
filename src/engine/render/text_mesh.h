// A text label placed in the world (the floating captions over the table).
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::white();
    int fontSize = 0;  // 0: the font's default size
    float characterSize = 1.0f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool richText = true;
};

}  // namespace engine
