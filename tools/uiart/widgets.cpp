// Coins, chips, locks, tabs, panels, buttons, gauge parts and the emoticons.
#include <cmath>
#include <functional>
#include <string>

#include "raster.h"

namespace uiart {

namespace {
constexpr float kPi = 3.14159265f;

// Scales the colour only; alpha is kept, so an opaque shape stays opaque.
Rgba Darker(Rgba c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// The dark disc sits 4 pixels lower and is drawn first, so it shows only as a rim below the face
// and gives the coin thickness.
void Coin(Raster& r) {
    r.Circle(64, 66, 58, Hex(0x9A6B00));
    r.Circle(64, 62, 58, Hex(0xF5C518));
    r.Ring(64, 62, 44, 50, Hex(0xD4A017));
    r.Star(64, 62, 30, 13, Hex(0xFFF3B0));
}

void Chip(Raster& r) {
    r.Circle(64, 64, 60, Hex(0xC0392B));
    // Eight white dashes, 45 degrees apart, centred 50 from the middle. (-sin, cos) is square to
    // the outward direction, so each 16-long dash lies along the rim. At 9 thick it covers roughly
    // radius 45.5 to 54.5, inside the red disc of 60.
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4;
        float x = 64 + 50 * std::cos(a), y = 64 + 50 * std::sin(a);
        r.Line({x - 8 * std::sin(a), y + 8 * std::cos(a)}, {x + 8 * std::sin(a), y - 8 * std::cos(a)}, 9,
               Hex(0xFFFFFF));
    }
    r.Ring(64, 64, 34, 38, Hex(0xFFFFFF));
    r.Circle(64, 64, 30, Hex(0xE74C3C));
}

void Lock(Raster& r) {
    r.Ring(64, 50, 22, 32, Hex(0xB0B7BC));
    // The two legs carry the shackle straight down from the ring's widest point: x from 32 to 42
    // matches its outer radius 32 and inner radius 22 around 64. They end at 64, below the body's
    // top at 58, so no gap opens.
    r.Rect(32, 50, 42, 64, Hex(0xB0B7BC));
    r.Rect(86, 50, 96, 64, Hex(0xB0B7BC));
    // Drawn after the shackle to hide the legs' ends and the lower part of the ring.
    r.RoundRectGradient(22, 58, 106, 120, 12, Hex(0xF5C518), Hex(0xB7950B));
    r.Circle(64, 82, 9, Hex(0x3B2F0B));
    r.Polygon({{59, 84}, {69, 84}, {72, 104}, {56, 104}}, Hex(0x3B2F0B));
}

void Tab(Raster& r, bool on) {
    Rgba top = on ? Hex(0xFFB347) : Hex(0x3D4B5C), bottom = on ? Hex(0xE67E22) : Hex(0x2C3A47);
    // Runs to y = 90 on a canvas 72 high, so the lower rounded corners fall outside the picture
    // and the tab has a square foot.
    r.RoundRectGradient(2, 2, 198, 90, 18, top, bottom);
    // Makes the last 12 visible rows one flat colour, since the gradient would only reach its end
    // colour at 90.
    r.Rect(2, 60, 198, 72, bottom);
    r.RoundRect(6, 6, 194, 14, 6, Hex(0xFFFFFF, on ? 0.35f : 0.12f));
}

// Takes its size from the canvas, so one function serves both the panel and the popup. The border
// is a full box whose middle is covered by a second box set in by 6 pixels.
void Panel(Raster& r, Rgba top, Rgba bottom, Rgba border) {
    float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
    r.RoundRect(0, 0, w, h, 28, border);
    r.RoundRectGradient(6, 6, w - 6, h - 6, 24, top, bottom);
    r.RoundRect(16, 12, w - 16, 22, 5, Hex(0xFFFFFF, 0.10f));
}

void Button(Raster& r, Rgba c) {
    float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
    // The dark base reaches the canvas bottom while the face stops 6 pixels higher, so a strip of
    // it remains as the button's lower edge. On the 80-high button that is y from 74 to 80.
    r.RoundRect(0, 4, w, h, 22, Darker(c, 0.55f));
    // The top is brightened by 1.2 and capped at 1, since a strong channel would pass the range:
    // 0xF3 is about 0.95 and would become 1.14.
    r.RoundRectGradient(
        0, 0, w, h - 6, 22,
        {std::min(1.0f, c.r * 1.2f), std::min(1.0f, c.g * 1.2f), std::min(1.0f, c.b * 1.2f), 1},
        Darker(c, 0.85f));
    r.RoundRect(14, 6, w - 14, 16, 5, Hex(0xFFFFFF, 0.3f));
}

void Knob(Raster& r) {
    // A see-through black disc, slightly larger and 3 pixels lower than the knob, acts as its
    // shadow.
    r.Circle(32, 34, 28, Hex(0x000000, 0.35f));
    r.Circle(32, 31, 27, Hex(0xFFFFFF));
    r.Ring(32, 31, 19, 22, Hex(0xD0D3D4));
}

// A white shaded sphere for the menus to tint: light from the upper left, a highlight and a shadow.
void Ball(Raster& r) {
    r.Circle(66, 70, 58, Hex(0x000000, 0.3f));
    constexpr int kSteps = 48;
    // Stacks 49 discs from large and dark to small and bright; the reverse order would leave only
    // the largest visible. They shrink from radius 58 at (64, 62) to about 10.4 at (46, 44), which
    // puts the light at the upper left.
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        // The square root brightens quickly at first, so the dark tone stays near the rim: a
        // quarter of the way in, l is already 0.725 on its way from 0.45 to 1.
        const float l = 0.45f + 0.55f * std::sqrt(t);
        r.Circle(64 - 18 * t, 62 - 18 * t, 58 * (1 - 0.82f * t), {l, l, l, 1});
    }
    r.Ellipse(46, 40, 14, 9, Hex(0xFFFFFF, 0.85f));
}

// The menus' backdrop: deep green felt light in the middle, darker at the edges.
void MenuBackground(Raster& r) {
    const float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
    r.RoundRectGradient(0, 0, w, h, 0, Hex(0x0B3D2E), Hex(0x06201A));
    // Each ellipse adds only 6 percent of the lighter green, but the middle lies under all 24 and
    // ends at about 77 percent, fading outwards. t stops at 23/24, so no radius reaches zero,
    // which Ellipse would divide by.
    for (int i = 0; i < 24; ++i) {
        const float t = static_cast<float>(i) / 24;
        r.Ellipse(w / 2, h * 0.45f, w * 0.55f * (1 - t), h * 0.55f * (1 - t), Hex(0x1E8449, 0.06f));
    }
}

void Bar(Raster& r, Rgba top, Rgba bottom) {
    // The radius of 12 is half the height of the 24-pixel bars, which gives them fully round ends.
    r.RoundRectGradient(0, 0, static_cast<float>(r.width()), static_cast<float>(r.height()), 12, top, bottom);
}

// Faces: 0 smile, 1 laugh, 2 sad, 3 angry, 4 surprised, 5 cool, 6 love, 7 cry.
void Emoticon(Raster& r, int kind) {
    // Only the angry face is reddish. A kind outside 0 to 7 matches no case below and leaves a
    // face without features.
    Rgba face = kind == 3 ? Hex(0xF1948A) : Hex(0xFFD93B), dark = Hex(0x5A3E1B);
    r.Circle(64, 66, 58, Darker(face, 0.75f));
    r.Circle(64, 62, 58, face);
    auto eyes = [&](float ry) {
        r.Ellipse(44, 52, 7, ry, dark);
        r.Ellipse(84, 52, 7, ry, dark);
    };
    // Draws a parabola around x = 64 as 14 short lines: w is half its span, width the stroke. The
    // ends lie at cy and the middle at cy + depth, so a positive depth smiles and a negative one
    // frowns. The smile of kind 0 runs from (38, 80) through (64, 94) to (90, 80).
    auto arc = [&](float cy, float w, float depth, float width) {
        P prev{64 - w, cy};
        for (int i = 1; i <= 14; ++i) {
            float t = -1 + 2.0f * i / 14;
            P p{64 + w * t, cy + depth * (1 - t * t)};
            r.Line(prev, p, width, dark);
            prev = p;
        }
    };
    switch (kind) {
        case 0:
            eyes(9);
            arc(80, 26, 14, 6);
            break;
        case 1:
            arc(56, 12, -8, 5);
            r.Polygon({{34, 76}, {94, 76}, {80, 100}, {48, 100}}, dark);
            r.Ellipse(64, 94, 14, 6, Hex(0xE74C3C));
            r.Line({20, 40}, {38, 56}, 4, dark);  // squeezed eyes
            r.Line({108, 40}, {90, 56}, 4, dark);
            break;
        case 2:
            eyes(7);
            arc(96, 22, -12, 6);
            break;
        case 3:
            eyes(7);
            // Both brows drop towards the middle of the face, which makes the look angry.
            r.Line({30, 34}, {54, 44}, 6, dark);
            r.Line({98, 34}, {74, 44}, 6, dark);
            arc(96, 20, -8, 6);
            break;
        case 4:
            eyes(11);
            r.Ellipse(64, 92, 12, 15, dark);
            break;
        case 5:
            r.RoundRect(24, 40, 60, 64, 8, Hex(0x111111));
            r.RoundRect(68, 40, 104, 64, 8, Hex(0x111111));
            // The bridge overlaps both lenses by 4 pixels, so the glasses read as one piece.
            r.Rect(56, 44, 72, 50, Hex(0x111111));
            arc(84, 22, 10, 6);
            break;
        case 6:
            // Each heart is two discs and a triangle. The triangle's half width of 13 equals the
            // discs' offset of 6 plus their radius of 7, so the sides meet.
            for (float x : {44.0f, 84.0f}) {
                r.Circle(x - 6, 50, 7, Hex(0xE74C3C));
                r.Circle(x + 6, 50, 7, Hex(0xE74C3C));
                r.Polygon({{x - 13, 53}, {x + 13, 53}, {x, 68}}, Hex(0xE74C3C));
            }
            arc(82, 24, 14, 6);
            break;
        case 7:
            arc(54, 12, -6, 5);
            // Tall blue ellipses for the tears, from y = 62 to 98, drawn before the mouth.
            r.Ellipse(40, 80, 6, 18, Hex(0x5DADE2));
            r.Ellipse(88, 80, 6, 18, Hex(0x5DADE2));
            arc(100, 18, -10, 6);
            break;
    }
}

// Shared path for the pictures below: a new transparent canvas, the drawing, then the save,
// counting only pictures that were written. Save adds the ".png", so the path is passed without
// it.
void One(const std::string& root, int& count, const std::string& path, int w, int h,
         const std::function<void(Raster&)>& draw) {
    Raster r(w, h);
    draw(r);
    if (Save(r, root, path)) ++count;
}
}  // namespace

// The sizes belong to the drawing functions. Coin, Chip, Lock, Tab, Knob, Ball and Emoticon use
// fixed coordinates and need exactly these canvases, while Panel, Button, MenuBackground and Bar
// read theirs from the raster.
void DrawWidgets(const std::string& root, int& count) {
    One(root, count, "image/ui/coin", 128, 128, Coin);
    One(root, count, "image/ui/chip", 128, 128, Chip);
    One(root, count, "image/ui/lock", 128, 128, Lock);
    One(root, count, "image/ui/tab_on", 200, 72, [](Raster& r) { Tab(r, true); });
    One(root, count, "image/ui/tab_off", 200, 72, [](Raster& r) { Tab(r, false); });
    One(root, count, "image/ui/panel", 512, 320,
        [](Raster& r) { Panel(r, Hex(0x26364A), Hex(0x162231), Hex(0x0B121B)); });
    One(root, count, "image/ui/popup", 512, 360,
        [](Raster& r) { Panel(r, Hex(0x34495E), Hex(0x1F2D3A), Hex(0xF5C518)); });
    One(root, count, "image/ui/button", 256, 80, [](Raster& r) { Button(r, Hex(0xF39C12)); });
    One(root, count, "image/ui/button_blue", 256, 80, [](Raster& r) { Button(r, Hex(0x2E86DE)); });
    One(root, count, "image/ui/button_gray", 256, 80, [](Raster& r) { Button(r, Hex(0x7F8C8D)); });
    One(root, count, "image/ui/button_white", 256, 80, [](Raster& r) { Button(r, Hex(0xE8ECEE)); });
    One(root, count, "image/ui/knob", 64, 64, Knob);
    One(root, count, "image/ui/ball", 128, 128, Ball);
    One(root, count, "image/ui/menu_bg", 320, 180, MenuBackground);
    One(root, count, "image/ui/bar_bg", 256, 24, [](Raster& r) { Bar(r, Hex(0x1B2631), Hex(0x212F3D)); });
    One(root, count, "image/ui/bar_fill", 256, 24, [](Raster& r) { Bar(r, Hex(0x82E0AA), Hex(0x1E8449)); });
    // The number in the file name is the kind given to Emoticon, so reordering its cases changes
    // which face each file shows.
    for (int i = 0; i < 8; ++i)
        One(root, count, "image/emoticon/emo_" + std::to_string(i), 128, 128,
            [i](Raster& r) { Emoticon(r, i); });
}

}  // namespace uiart
