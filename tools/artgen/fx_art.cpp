// Effect textures: a soft particle, a glow ring, the flowing guide-line pattern, and the skills' pictures
// (the spinning blade, the placement arrow, a spark streak).
#include <algorithm>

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

// A circular saw seen from above: hooked teeth glowing red-hot at their tips, a brushed steel disc with
// four vents and a hub, and a red haze around it all.
Canvas Blade() {
    const int n = 256;
    Canvas c(n, n);
    const float pi = 3.14159265f;
    const int teeth = 14;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f - n / 2.0f) / (n / 2.0f), dy = (y + 0.5f - n / 2.0f) / (n / 2.0f);
            float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            float u = (a + pi) / (2 * pi) * teeth;
            float saw = u - std::floor(u);  // 0 at a tooth's back, 1 at its tip
            float rim = 0.74f + 0.18f * std::pow(saw, 1.6f);
            float inside = 1 - SmoothStep(rim - 0.012f, rim + 0.012f, r);
            // Red haze beyond the teeth.
            Rgba px{1, 0.15f, 0.05f, 0.55f * std::pow(Clamp01(1 - (r - 0.74f) / 0.26f), 2.0f) * (r > 0.7f)};
            if (inside > 0) {
                float sheen = 0.5f + 0.5f * std::pow(std::fabs(std::cos(a * 2 + 0.6f)), 6.0f);
                float brushed = 0.06f * std::sin(r * 180);
                Rgba steel{0.55f * sheen + 0.25f + brushed, 0.58f * sheen + 0.26f + brushed,
                           0.62f * sheen + 0.3f + brushed, 1};
                float hot = SmoothStep(0.68f, rim, r);
                steel = Mix(steel, Rgba{1, 0.35f, 0.1f, 1}, hot * 0.85f);
                // Vents and the hub.
                for (int k = 0; k < 4; ++k) {
                    float va = k * pi / 2 + pi / 4;
                    float d = std::hypot(dx - 0.42f * std::cos(va), dy - 0.42f * std::sin(va));
                    if (d < 0.11f) steel.a = SmoothStep(0.09f, 0.11f, d);
                }
                if (r < 0.2f)
                    steel = Mix(Rgba{0.15f, 0.15f, 0.17f, 1}, Rgba{0.9f, 0.9f, 0.95f, 1},
                                SmoothStep(0.16f, 0.2f, r));
                if (r < 0.07f) steel = Rgba{0.8f, 0.1f, 0.05f, 1};
                px = Mix(px, steel, inside * steel.a);
                px.a = std::max(px.a, inside * steel.a);
            }
            c.At(x, y) = px;
        }
    return c;
}

// The placement arrow: a fat chevron pointing up the picture, white with a dark rim.
Canvas MoveArrow() {
    Canvas c(64, 64);
    c.Polygon({{32, 2}, {62, 34}, {44, 34}, {44, 62}, {20, 62}, {20, 34}, {2, 34}}, {0, 0, 0, 0.55f});
    c.Polygon({{32, 8}, {55, 31}, {40, 31}, {40, 58}, {24, 58}, {24, 31}, {9, 31}}, {1, 1, 1, 1});
    return c;
}

// A spark: a bright streak fading along its length.
Canvas Spark() {
    Canvas c(32, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 32; ++x) {
            float across = std::fabs(x + 0.5f - 16) / 16.0f;
            float along = (y + 0.5f) / 128.0f;
            float a = std::pow(Clamp01(1 - across), 2.5f) * std::sin(along * 3.14159265f);
            c.At(x, y) = {1, 1, 1, Clamp01(a)};
        }
    return c;
}

}  // namespace

void DrawFxArt(const Writer& write) {
    write("image/fx/particle", Particle());
    write("image/fx/glow", Glow());
    write("image/fx/guide_line", GuideLine());
    write("image/fx/blade", Blade());
    write("image/fx/move_arrow", MoveArrow());
    write("image/fx/spark", Spark());
}

}  // namespace artgen
