// Cloth, rail wood, diamond sights and the ball shadow.
#include "art.h"

namespace artgen {

namespace {

struct Skin {
    Rgba cloth;
    Rgba wood;
    Rgba inlay;
};

// Skin 1 is the classic blue cloth; skin 2 is red, which is why its red balls turn blue.
const Skin kSkins[4] = {
    {Hex(0x1d5fae), Hex(0x6b3a1e), Hex(0xd9b36a)},
    {Hex(0xa3242f), Hex(0x2d2a2a), Hex(0xc9c9c9)},
    {Hex(0x16804a), Hex(0x8a5a2b), Hex(0xe2c27a)},
    {Hex(0x4b4f9a), Hex(0x3b2418), Hex(0xb8956a)},
};

// Felt: a fine tileable grain with a faint nap, so the cloth reads as cloth and not as paint.
Canvas Cloth(Rgba base, uint32_t seed) {
    Canvas c(256, 256);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            float u = (x + 0.5f) / c.width(), v = (y + 0.5f) / c.height();
            float fine = Noise(u, v, 128, seed) - 0.5f;
            float nap = Fbm(u, v, 8, 3, seed + 7) - 0.5f;
            c.At(x, y) = Shade(base, 1.0f + fine * 0.08f + nap * 0.05f);
        }
    return c;
}

// A rail top: wood whose grain runs along the strip, with a thin inlay line along the cushion side.
Canvas Rail(const Skin& s, int w, int h, uint32_t seed) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            float warp = Fbm(u, v, 4, 3, seed) * 6.0f;
            float grain = 0.5f + 0.5f * std::sin((v * 9.0f + warp) * 6.2831853f);
            float fleck = Noise(u, v, 64, seed + 3) - 0.5f;
            Rgba wood = Shade(s.wood, 0.82f + grain * 0.28f + fleck * 0.08f);
            // Darker bevel at both long edges.
            float edge = std::min(v, 1 - v);
            wood = Shade(wood, 0.75f + 0.25f * SmoothStep(0.0f, 0.12f, edge));
            c.At(x, y) = wood;
        }
    // Inlay line near the top edge (the cushion side).
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            float v = (y + 0.5f) / h;
            float cover = Clamp01(1.0f - std::fabs(v - 0.10f) / 0.018f);
            c.Blend(x, y, s.inlay, cover * 0.85f);
        }
    return c;
}

// A diamond sight: mother-of-pearl rhombus with a soft sheen.
Canvas Diamond() {
    Canvas c(64, 64);
    Canvas shape(64, 64);
    shape.Polygon({{32, 4}, {60, 32}, {32, 60}, {4, 32}}, {1, 1, 1, 1});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float cover = shape.At(x, y).a;
            float sheen = 0.85f + 0.15f * (1.0f - (std::hypot(x - 24.0f, y - 22.0f) / 40.0f));
            Rgba pearl = Mix(Hex(0xf3efe4), Hex(0xd8e4ee), Noise(x / 64.0f, y / 64.0f, 6, 11));
            c.Blend(x, y, Shade(pearl, sheen), cover);
        }
    return c;
}

// The soft shadow a ball throws on the cloth: dark core, smooth falloff, transparent rim.
Canvas Shadow() {
    Canvas c(128, 128, {0, 0, 0, 0});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float d = std::hypot(x + 0.5f - 64, y + 0.5f - 64) / 64.0f;
            float a = 0.7f * (1.0f - SmoothStep(0.5f, 1.0f, d));
            c.At(x, y) = {0, 0, 0, a};
        }
    return c;
}

// The shade the cushion nose throws on the cloth: dark at the cushion (top of the picture), fading out.
Canvas CushionShade() {
    Canvas c(8, 64, {0, 0, 0, 0});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 8; ++x) {
            float t = (y + 0.5f) / 64.0f;
            c.At(x, y) = {0, 0, 0, 0.32f * std::pow(1.0f - t, 2.2f)};
        }
    return c;
}

}  // namespace

void DrawTableArt(const Writer& write) {
    for (int n = 1; n <= 4; ++n) {
        const Skin& s = kSkins[n - 1];
        std::string id = std::to_string(n);
        write("image/table/pool_land_" + id, Cloth(s.cloth, 1000 + n));
        write("image/table/table_" + id + "_1", Rail(s, 1024, 64, 2000 + n));  // long rails
        write("image/table/table_" + id + "_2", Rail(s, 512, 64, 3000 + n));   // short rails
    }
    write("image/table/diamond", Diamond());
    write("image/table/shadow", Shadow());
    write("image/table/cushion_shade", CushionShade());
}

}  // namespace artgen
