// A UI picture: simple, or filled (bars and round gauges reveal a part of it).
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::string sprite;  // asset path; empty draws a plain rectangle
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool preserveAspect = false;
};

}  // namespace engine
