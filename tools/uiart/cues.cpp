// The pictures of the ten cues (shop, power gauge knob): a vertical cue, tip up, each in its colours.
#include <string>

#include "raster.h"

namespace uiart {

namespace {
constexpr float W = 64, H = 512;

struct CueLook {
    Rgba butt, ring, inlay;
};

// Width of the cue at height y (tip at the top, narrow).
float HalfWidth(float y) {
    return 5 + (y / H) * 9;
}

void Draw(Raster& r, const CueLook& look) {
    float cx = W / 2;
    auto band = [&](float y0, float y1, Rgba c) {
        r.Polygon({{cx - HalfWidth(y0), y0},
                   {cx + HalfWidth(y0), y0},
                   {cx + HalfWidth(y1), y1},
                   {cx - HalfWidth(y1), y1}},
                  c);
    };
    band(30, 300, Hex(0xE8D3A8));                                 // maple shaft
    r.Rect(cx - 1.5f, 34, cx + 1.5f, 296, Hex(0xFFFFFF, 0.25f));  // a shine along the shaft
    band(14, 30, Hex(0xF4F4F0));                                  // ferrule
    band(6, 14, Hex(0x2F6FB5));                                   // tip
    band(300, 470, look.butt);                                    // butt
    for (float y : {300.0f, 312.0f, 458.0f}) band(y, y + 5, look.ring);
    // Inlay points up the butt.
    for (int side = -1; side <= 1; side += 2) {
        float x = cx + side * 5.0f;
        r.Polygon({{x - 3, 420}, {x, 330}, {x + 3, 420}}, look.inlay);
    }
    band(470, 500, Hex(0x1A1A1A));  // bumper
    r.RoundRect(cx - 15, 496, cx + 15, 506, 4, Hex(0x111111));
}
}  // namespace

void DrawCues(const std::string& root, int& count) {
    const CueLook looks[] = {
        {Hex(0x7B4A2A), Hex(0xEEEEEE), Hex(0xD9B38C)},  // 0 plain wood
        {Hex(0x1F4E9C), Hex(0xC0C0C0), Hex(0x7FB3FF)},  // 1 time
        {Hex(0x1E8449), Hex(0xF4F6F6), Hex(0x82E0AA)},  // 2 spin
        {Hex(0xB03A2E), Hex(0x1C1C1C), Hex(0xF5B041)},  // 3 power
        {Hex(0x6C3483), Hex(0xE8DAEF), Hex(0xBB8FCE)},  // 4 careful
        {Hex(0xD35400), Hex(0x17202A), Hex(0x48C9B0)},  // 5 fusion
        {Hex(0x117A8B), Hex(0xFFFFFF), Hex(0xF7DC6F)},  // 6 rotation
        {Hex(0x1B1B1B), Hex(0xD4AC0D), Hex(0xD4AC0D)},  // 7 deluxe
        {Hex(0xA6ACAF), Hex(0xFFFFFF), Hex(0x5D6D7E)},  // 8 silver
        {Hex(0xD4AC0D), Hex(0xFFF8DC), Hex(0x7E5109)},  // 9 gold
    };
    for (int i = 0; i < 10; ++i) {
        Raster r(static_cast<int>(W), static_cast<int>(H));
        Draw(r, looks[i]);
        if (Save(r, root, "image/cue/Cue_" + std::to_string(i) + "_1")) ++count;
    }
}

}  // namespace uiart
