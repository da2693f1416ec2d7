// The character pictures a player chooses from: eight cartoon players, each with its own face, hair
// and colours, matching the eight voice sets.
#include <cmath>
#include <string>
#include <vector>

#include "raster.h"

namespace uiart {

namespace {
// Side of the square picture in pixels. Draw also uses fixed coordinates made for 256, so changing
// S alone does not rescale the figure.
constexpr float S = 256;

enum class Hair { Short, Spiky, Long, Cap, Bun, Bald, Curly, Mohawk };

// The number becomes part of the file name. The hair colour also paints the cap, the beard and,
// except for Bald, the brows.
struct Character {
    int number;
    Rgba background, shirt, skin, hair;
    Hair style;
    bool glasses, beard;
};

// Approximates a parabola with 12 straight strokes, t running from -1 to 1. The ends stay at cy
// and the middle, at i = 6, sits depth lower, since y grows downwards: cy 160 and depth 10 give
// 170.
void Smile(Raster& r, float cx, float cy, float w, float depth, Rgba c) {
    P prev{cx - w, cy};
    for (int i = 1; i <= 12; ++i) {
        float t = -1 + 2.0f * i / 12;
        P p{cx + w * t, cy + depth * (1 - t * t)};
        r.Line(prev, p, 5, c);
        prev = p;
    }
}

// Paints from back to front, so the order of the calls decides what covers what.
void Draw(Raster& r, const Character& c) {
    float cx = S / 2;
    r.RoundRectGradient(0, 0, S, S, 40, c.background,
                        {c.background.r * 0.6f, c.background.g * 0.6f, c.background.b * 0.6f, 1});
    // Shoulders and neck.
    r.Ellipse(cx, S + 10, 100, 80, c.shirt);
    r.Rect(cx - 18, 170, cx + 18, 200, {c.skin.r * 0.9f, c.skin.g * 0.9f, c.skin.b * 0.9f, 1});
    // Hair behind the face.
    if (c.style == Hair::Long) r.RoundRect(cx - 70, 60, cx + 70, 205, 50, c.hair);
    // The bun spans y 12 to 68 and the face starts at 48, so it must come first for the head to
    // hide its lower part.
    if (c.style == Hair::Bun) r.Circle(cx, 40, 28, c.hair);
    // Face and ears.
    r.Circle(cx - 62, 125, 14, c.skin);
    r.Circle(cx + 62, 125, 14, c.skin);
    r.Ellipse(cx, 120, 62, 72, c.skin);
    // Hair on top.
    switch (c.style) {
        // These three share the same top; Long and Bun differ by the shape already painted behind
        // the face.
        case Hair::Short:
        case Hair::Long:
        case Hair::Bun:
            r.Ellipse(cx, 72, 64, 36, c.hair);
            r.Rect(cx - 64, 70, cx + 64, 84, c.hair);
            break;
        case Hair::Spiky:
            for (int i = 0; i < 7; ++i) {
                // Spikes are 30 wide but only 20 apart, so they overlap without gaps; their tips
                // alternate between y 28 and 42.
                float x = cx - 60 + i * 20;
                r.Polygon({{x - 14, 90}, {x + 2, 28 + (i % 2) * 14.0f}, {x + 16, 90}}, c.hair);
            }
            break;
        case Hair::Cap:
            r.Ellipse(cx, 70, 66, 40, c.hair);
            r.Rect(cx - 66, 68, cx + 66, 82, c.hair);
            r.RoundRect(cx - 10, 74, cx + 95, 90, 8, c.hair);  // the peak
            r.Circle(cx, 44, 8, Hex(0xFFFFFF));
            break;
        case Hair::Bald:
            r.Ellipse(cx - 60, 100, 10, 22, c.hair);
            r.Ellipse(cx + 60, 100, 10, 22, c.hair);
            break;
        case Hair::Curly:
            for (int i = 0; i < 8; ++i) {
                // The angles run from pi to 2 pi, where the sine is negative, so the eight curls
                // arch from one side of the head over the top to the other.
                float a = 3.14159f + i * 3.14159f / 7;
                r.Circle(cx + 58 * std::cos(a), 92 + 40 * std::sin(a), 20, c.hair);
            }
            break;
        case Hair::Mohawk:
            r.RoundRect(cx - 14, 26, cx + 14, 84, 12, c.hair);
            break;
    }
    // Eyes, brows, nose, mouth.
    Rgba dark = Hex(0x2A2A2A);
    r.Ellipse(cx - 24, 118, 9, 11, Hex(0xFFFFFF));
    r.Ellipse(cx + 24, 118, 9, 11, Hex(0xFFFFFF));
    // Both pupils sit 2 px right of and below the centres of their eyes, so the two look the same
    // way.
    r.Circle(cx - 22, 120, 5.5f, dark);
    r.Circle(cx + 26, 120, 5.5f, dark);
    r.Line({cx - 36, 100}, {cx - 12, 97}, 5, c.style == Hair::Bald ? dark : c.hair);
    r.Line({cx + 12, 97}, {cx + 36, 100}, 5, c.style == Hair::Bald ? dark : c.hair);
    r.Ellipse(cx, 140, 6, 5, {c.skin.r * 0.85f, c.skin.g * 0.75f, c.skin.b * 0.7f, 1});
    // The beard covers y 156 to 200, which includes the mouth, so the smile has to be drawn after
    // it.
    if (c.beard) r.Ellipse(cx, 178, 46, 22, c.hair);
    Smile(r, cx, 160, 22, 10, Hex(0x8A2A2A));
    if (c.glasses) {
        r.Ring(cx - 24, 119, 14, 17, dark);
        r.Ring(cx + 24, 119, 14, 17, dark);
        // The bridge reaches 1 px into each ring, whose outer edges are at cx - 7 and cx + 7, so
        // no gap shows.
        r.Line({cx - 8, 117}, {cx + 8, 117}, 3, dark);
    }
    // A cue ball on the shirt: every character is a player.
    r.Circle(cx + 60, 226, 14, Hex(0xFFFFFF));
    r.Circle(cx + 60, 226, 5, Hex(0xD0302A));
}
}  // namespace

// Adds to the caller's count, and only for pictures that were saved, so a failed save shows up as
// a lower total.
void DrawCharacters(const std::string& root, int& count) {
    const Character characters[] = {
        {1, Hex(0x2E86DE), Hex(0x1B4F72), Hex(0xF5C9A0), Hex(0x2B1B10), Hair::Short, false, false},
        {2, Hex(0xE84393), Hex(0x6C3483), Hex(0xF8D5B8), Hex(0xC0392B), Hair::Long, false, false},
        {3, Hex(0x27AE60), Hex(0x145A32), Hex(0xF1C27D), Hex(0x111111), Hair::Bun, true, false},
        {4, Hex(0xF39C12), Hex(0x784212), Hex(0xC68642), Hex(0x3B2314), Hair::Cap, false, false},
        {5, Hex(0x8E44AD), Hex(0x4A235A), Hex(0xFFE0BD), Hex(0xF4D03F), Hair::Spiky, false, false},
        {6, Hex(0x16A085), Hex(0x0B5345), Hex(0x8D5524), Hex(0x1C1C1C), Hair::Curly, false, false},
        {7, Hex(0x7F8C8D), Hex(0x283747), Hex(0xEAC086), Hex(0x9A9A9A), Hair::Bald, true, true},
        {8, Hex(0xC0392B), Hex(0x1C2833), Hex(0xFFDBAC), Hex(0x17202A), Hair::Mohawk, false, false},
    };
    for (const auto& c : characters) {
        // A new raster for each character keeps the previous picture from showing through the
        // rounded corners.
        Raster r(static_cast<int>(S), static_cast<int>(S));
        Draw(r, c);
        if (Save(r, root, "image/character/pic_" + std::to_string(c.number))) ++count;
    }
}

}  // namespace uiart
