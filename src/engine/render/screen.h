// The size of the game's screen in pixels, kept by whoever owns the window (or a test).
#pragma once

#include "engine/core/math.h"

namespace engine {

class Screen {
public:
    static int width() { return s_width; }
    static int height() { return s_height; }
    static void SetSize(int w, int h) {
        s_width = w > 0 ? w : 1;
        s_height = h > 0 ? h : 1;
    }

private:
    static inline int s_width = 1600;
    static inline int s_height = 720;
};

struct RenderSettings {
    static inline Color ambientLight{0.32f, 0.32f, 0.34f, 1};
};

}  // namespace engine
