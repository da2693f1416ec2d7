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

// The skills' marks for the selector, 128 px: a ball bursting apart, a booster's double chevron over a
// flame, and a ball growing out of a smaller one. The blade's mark is the blade itself.
Canvas SkillBall(Rgba colour, float r, float cx, float cy, Canvas c) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            float cover = Clamp01(r - d + 0.5f);
            if (cover <= 0) continue;
            float lx = (x - cx) / r + 0.35f, ly = (y - cy) / r + 0.35f;
            float light = Clamp01(1.1f - 0.55f * std::hypot(lx, ly));
            c.Blend(x, y, Mix(Shade(colour, 0.45f), Mix(colour, Rgba{1, 1, 1, 1}, 0.25f), light), cover);
        }
    return c;
}

Canvas SkillBreaker() {
    Canvas c = SkillBall(Hex(0xe02828), 34, 60, 66, Canvas(128, 128));
    // Cracks, and chips flying off to the upper right.
    const Rgba white{1, 1, 0.9f, 1};
    auto crack = [&](float x0, float y0, float x1, float y1, float w) {
        float dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
        float nx = -dy / l * w / 2, ny = dx / l * w / 2;
        c.Polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, white);
    };
    crack(58, 34, 56, 56, 5);
    crack(56, 56, 68, 66, 4);
    crack(68, 66, 58, 96, 3.5f);
    crack(56, 56, 86, 52, 3.5f);
    crack(68, 66, 88, 80, 3);
    c.Polygon({{96, 22}, {110, 18}, {104, 32}}, Hex(0xe02828));
    c.Polygon({{100, 44}, {116, 42}, {108, 54}}, Hex(0xff7040));
    c.Polygon({{84, 12}, {94, 8}, {92, 20}}, Hex(0xff9050));
    return c;
}

Canvas SkillBooster() {
    Canvas c(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float u = (x + 0.5f) / 128.0f, v = (y + 0.5f) / 128.0f;
            float flame = Clamp01(1 - std::fabs(v - 0.5f) * (2.6f - 1.8f * u)) * Clamp01(1.3f - u);
            if (flame > 0) c.Blend(x, y, Mix(Hex(0xff3010), Hex(0xffd040), flame), flame);
        }
    const Rgba white{1, 1, 1, 1};
    for (float x0 : {40.0f, 72.0f})
        c.Polygon({{x0, 30}, {x0 + 16, 30}, {x0 + 44, 64}, {x0 + 16, 98}, {x0, 98}, {x0 + 28, 64}}, white);
    return c;
}

Canvas SkillGrow() {
    Canvas c(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float d = std::hypot(x + 0.5f - 64, y + 0.5f - 64);
            float ring = Clamp01(1 - std::fabs(d - 54) / 4);
            if (ring > 0) c.Blend(x, y, Hex(0x60d0ff), ring * 0.9f);
        }
    c = SkillBall(Hex(0xf0f0f0), 30, 64, 64, c);
    const Rgba blue = Hex(0x60d0ff);
    for (int k = 0; k < 4; ++k) {
        float a = k * 1.5707963f + 0.785398f, ca = std::cos(a), sa = std::sin(a);
        auto at = [&](float along, float across) {
            return std::pair<float, float>{64 + ca * along - sa * across, 64 + sa * along + ca * across};
        };
        c.Polygon({at(36, -9), at(50, 0), at(36, 9)}, blue);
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
    write("image/fx/skill_0", SkillBreaker());
    write("image/fx/skill_1", SkillBooster());
    write("image/fx/skill_2", Blade());
    write("image/fx/skill_3", SkillGrow());
}

}  // namespace artgen
