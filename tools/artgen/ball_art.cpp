// Ball textures: equirectangular maps (u around the vertical axis, v from pole to pole) with six dots,
// so a player sees the ball roll and spin.
#include "art.h"

namespace artgen {

namespace {

struct Dir {
    float x, y, z;
};

Dir Normalize(Dir d) {
    float m = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return {d.x / m, d.y / m, d.z / m};
}

Canvas Ball(Rgba base, Rgba dot) {
    const int w = 512, h = 256;
    // The six dots sit on the axes of a tilted frame, so no dot faces straight up at rest.
    const float t = 0.45f;
    std::vector<Dir> dots;
    for (Dir d : {Dir{1, 0, 0}, Dir{0, 1, 0}, Dir{0, 0, 1}}) {
        // Rotate by t around x, then by 2t around y.
        Dir r{d.x, d.y * std::cos(t) - d.z * std::sin(t), d.y * std::sin(t) + d.z * std::cos(t)};
        Dir q{r.x * std::cos(2 * t) + r.z * std::sin(2 * t), r.y,
              -r.x * std::sin(2 * t) + r.z * std::cos(2 * t)};
        q = Normalize(q);
        dots.push_back(q);
        dots.push_back({-q.x, -q.y, -q.z});
    }
    const float dotRadius = 0.16f;  // radians
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = (x + 0.5f) / w, v = 1.0f - (y + 0.5f) / h;
            float lon = u * 6.2831853f, lat = (v - 0.5f) * 3.14159265f;
            Dir n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            float cover = 0;
            for (Dir d : dots) {
                float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, n.x * d.x + n.y * d.y + n.z * d.z)));
                // Anti-alias over about one texel of the equator.
                cover = std::fmax(cover, Clamp01((dotRadius - angle) / 0.02f + 0.5f));
            }
            c.At(x, y) = Mix(base, dot, cover);
        }
    return c;
}

}  // namespace

void DrawBallArt(const Writer& write) {
    write("image/ball/ball_white", Ball(Hex(0xf4f2ea), Hex(0xc8202a)));
    write("image/ball/ball_yellow", Ball(Hex(0xf2c230), Hex(0x7a2a10)));
    write("image/ball/ball_red", Ball(Hex(0xc8161e), Hex(0xf4f2ea)));
    write("image/table/ball_blue", Ball(Hex(0x1f47d6), Hex(0xf4f2ea)));
}

}  // namespace artgen
