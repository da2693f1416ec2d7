// A UI picture: simple, or filled (bars and round gauges reveal a part of it).
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    // Sliced: the corners keep their size (the border, in picture pixels), the edges and the middle
    // stretch; a picture without a border stretches whole.
    enum class Type { Simple, Sliced, Filled };
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
    };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::string sprite;  // asset path; empty draws a plain rectangle
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;  // simple pictures: fit inside the rectangle, centred
    Border border;
    float pixelsPerUnit = 1;  // picture pixels per canvas unit, for the border

    // Whether a picture exists under this path ("image/flags/kr"), so screens can fall back first.
    static bool HasSprite(const std::string& path);
};

}  // namespace engine
