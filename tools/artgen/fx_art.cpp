// Effect textures: a soft particle, a glow ring and the flowing guide-line pattern.
#include "art.h"

namespace artgen {

namespace {

Canvas Particle() {
    Canvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 32.0f;
            c.At(x, y) = {1, 1, 1, std::pow(Clamp01(1 - d), 1.6f)};
        }
    return c;
}

Canvas Glow() {
    Canvas c(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float d = std::hypot(x + 0.5f - 64, y + 0.5f - 64) / 64.0f;
            float ring = std::exp(-std::pow((d - 0.78f) / 0.12f, 2.0f));
            c.At(x, y) = {1, 1, 1, Clamp01(ring) * (d < 1 ? 1.0f : 0.0f)};
        }
    return c;
}

// Chevrons along u, repeating, so scrolling the texture offset makes the line flow.
Canvas GuideLine() {
    Canvas c(64, 32);
    for (int k = 0; k < 2; ++k) {
        float x0 = k * 32.0f;
        c.Polygon({{x0 + 6, 4}, {x0 + 16, 4}, {x0 + 28, 16}, {x0 + 16, 28}, {x0 + 6, 28}, {x0 + 18, 16}},
                  {1, 1, 1, 1});
    }
    return c;
}

}  // namespace

void DrawFxArt(const Writer& write) {
    write("image/fx/particle", Particle());
    write("image/fx/glow", Glow());
    write("image/fx/guide_line", GuideLine());
}

}  // namespace artgen
