// The 31 country flags a player can show, simplified to shapes that read at 48 pixels.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "raster.h"

namespace uiart {

namespace {
// Positions in the flag functions are written for this 96 x 64 canvas, a 3:2 shape. Many are plain
// numbers, such as the star at (16, 16), so changing W or H alone would move the bands but leave
// those shapes where they are.
constexpr float W = 96, H = 64;
constexpr float kPi = 3.14159265f;
const Rgba kWhite = Hex(0xFFFFFF), kRed = Hex(0xD52B1E), kNavy = Hex(0x012169), kGreen = Hex(0x009246),
           kBlack = Hex(0x111111);

// Splits the height evenly, first colour at the top: two bands are 32 pixels each, three are
// 21.33. An empty list draws nothing, since the loop never runs.
void Horizontal(Raster& r, std::vector<Rgba> bands) {
    float h = H / bands.size();
    for (size_t i = 0; i < bands.size(); ++i) r.Rect(0, h * i, W, h * (i + 1), bands[i]);
}
void Vertical(Raster& r, std::vector<Rgba> bands) {
    float w = W / bands.size();
    for (size_t i = 0; i < bands.size(); ++i) r.Rect(w * i, 0, w * (i + 1), H, bands[i]);
}
// Union flag in the box (x0, y0)-(x1, y1).
void UnionFlag(Raster& r, float x0, float y0, float x1, float y1) {
    // Stroke widths are given for a flag 64 high and scaled by s. In the 48 x 32 quarter used by
    // "au" and "nz", s is 0.5, so the 13-wide white diagonal becomes 6.5.
    float w = x1 - x0, h = y1 - y0, s = h / 64;
    r.Rect(x0, y0, x1, y1, kNavy);
    // The order builds the picture: white diagonals, thinner red ones on top, then the white
    // upright cross over both, and the red cross last. Red drawn before its white would be hidden.
    r.Line({x0, y0}, {x1, y1}, 13 * s, kWhite);
    r.Line({x1, y0}, {x0, y1}, 13 * s, kWhite);
    r.Line({x0, y0}, {x1, y1}, 4 * s, kRed);
    r.Line({x1, y0}, {x0, y1}, 4 * s, kRed);
    r.Rect(x0 + w / 2 - 9 * s, y0, x0 + w / 2 + 9 * s, y1, kWhite);
    r.Rect(x0, y0 + h / 2 - 9 * s, x1, y0 + h / 2 + 9 * s, kWhite);
    r.Rect(x0 + w / 2 - 5 * s, y0, x0 + w / 2 + 5 * s, y1, kRed);
    r.Rect(x0, y0 + h / 2 - 5 * s, x1, y0 + h / 2 + 5 * s, kRed);
}
// An ellipse turned by `deg`, as a polygon.
void TurnedEllipse(Raster& r, float cx, float cy, float rx, float ry, float deg, Rgba c) {
    std::vector<P> pts;
    float t = deg * kPi / 180;
    for (int i = 0; i < 40; ++i) {
        float a = i * 2 * kPi / 40;
        float x = rx * std::cos(a), y = ry * std::sin(a);
        pts.push_back({cx + x * std::cos(t) - y * std::sin(t), cy + x * std::sin(t) + y * std::cos(t)});
    }
    r.Polygon(pts, c);
}
// Three bars across a diagonal, as the corners of the Korean flag carry them.
void Trigram(Raster& r, float cx, float cy, float deg) {
    // (ux, uy) is the unit step along the given direction, and (-uy, ux) is square to it. The bar
    // centres sit at -3.2, 0 and 3.2 along the first; each bar runs 7 both ways along the second,
    // so it is 14 long. At 2.2 thick, neighbouring bars keep a gap of 1 pixel.
    float t = deg * kPi / 180, ux = std::cos(t), uy = std::sin(t);  // along the diagonal
    for (int i = -1; i <= 1; ++i) {
        float mx = cx + ux * i * 3.2f, my = cy + uy * i * 3.2f;
        r.Line({mx - uy * 7, my + ux * 7}, {mx + uy * 7, my - ux * 7}, 2.2f, kBlack);
    }
}

// Pairs a code, which becomes the file name, with the function that draws it. The list is built on
// the first call and kept, so the returned reference stays valid afterwards. Within a function
// later shapes cover earlier ones, so backgrounds must come first.
const std::vector<std::pair<std::string, std::function<void(Raster&)>>>& Flags() {
    static const std::vector<std::pair<std::string, std::function<void(Raster&)>>> flags = {
        {"kr",
         [](Raster& r) {
             r.Clear(kWhite);
             float cx = W / 2, cy = H / 2;
             r.Circle(cx, cy, 16, Hex(0x0047A0));
             // Upper half red over the blue disc.
             std::vector<P> upper;
             // Angles run from pi to 2 pi, where the sine is negative, and negative y is up on
             // screen. The polygon closes itself along the diameter, giving the upper half disc.
             for (int i = 0; i <= 20; ++i) {
                 float a = kPi + i * kPi / 20;
                 upper.push_back({cx + 16 * std::cos(a), cy + 16 * std::sin(a)});
             }
             r.Polygon(upper, Hex(0xCD2E3A));
             // Two discs of half the radius bend the straight dividing line into an S: the red one
             // dips below the middle on the left, the blue one rises above it on the right. They
             // must follow the red half.
             r.Circle(cx - 8, cy, 8, Hex(0xCD2E3A));
             r.Circle(cx + 8, cy, 8, Hex(0x0047A0));
             // 33.7 degrees is the slope of the canvas diagonal, atan(64 / 96). The first two
             // groups lie on the falling diagonal, the other two on the rising one, hence the
             // negative angle.
             Trigram(r, 20, 13, 33.7f);
             Trigram(r, 76, 51, 33.7f);
             Trigram(r, 76, 13, -33.7f);
             Trigram(r, 20, 51, -33.7f);
         }},
        {"jp",
         [](Raster& r) {
             r.Clear(kWhite);
             r.Circle(W / 2, H / 2, 19, Hex(0xBC002D));
         }},
        {"vn",
         [](Raster& r) {
             r.Clear(Hex(0xDA251D));
             // The top point reaches 19 above the centre but the lower points only about 15.4
             // below it. Moving the centre down by 1 makes the star span about 14 to 48.4, closer
             // to the middle of the flag.
             r.Star(W / 2, H / 2 + 1, 19, 7.5f, Hex(0xFFFF00));
         }},
        {"cn",
         [](Raster& r) {
             r.Clear(Hex(0xEE1C25));
             r.Star(16, 16, 10, 4, Hex(0xFFFF00));
             // The 5 is the default number of points, spelled out only because the turn in degrees
             // comes after it.
             r.Star(32, 6.5f, 3.5f, 1.4f, Hex(0xFFFF00), 5, 20);
             r.Star(38, 12.5f, 3.5f, 1.4f, Hex(0xFFFF00), 5, 45);
             r.Star(38, 21, 3.5f, 1.4f, Hex(0xFFFF00), 5, 0);
             r.Star(32, 27, 3.5f, 1.4f, Hex(0xFFFF00), 5, 20);
         }},
        {"us",
         [](Raster& r) {
             // Even stripes are red, so of the 13 both the first and the last are red.
             for (int i = 0; i < 13; ++i)
                 r.Rect(0, H / 13 * i, W, H / 13 * (i + 1), i % 2 ? kWhite : Hex(0xB22234));
             // Seven stripes deep, so the lower edge of the blue box falls exactly on a stripe
             // boundary, at about 34.5.
             r.Rect(0, 0, 40, H / 13 * 7, Hex(0x3C3B6E));
             // A reduced set of 30 stars: five rows of six, with odd rows shifted by 3.2, half the
             // 6.4 column step, to stagger them.
             for (int row = 0; row < 5; ++row)
                 for (int col = 0; col < 6; ++col)
                     r.Star(4 + col * 6.4f + (row % 2) * 3.2f, 4 + row * 6.8f, 1.9f, 0.8f, kWhite);
         }},
        {"it",
         [](Raster& r) {
             Vertical(r, {kGreen, kWhite, Hex(0xCE2B37)});
         }},
        {"fr",
         [](Raster& r) {
             Vertical(r, {Hex(0x0055A4), kWhite, Hex(0xEF4135)});
         }},
        {"gb", [](Raster& r) { UnionFlag(r, 0, 0, W, H); }},
        {"eu",
         [](Raster& r) {
             r.Clear(Hex(0x003399));
             // Twelve centres, 30 degrees apart on a circle of radius 20. No turn is passed, so
             // each star stays upright instead of leaning outwards.
             for (int i = 0; i < 12; ++i) {
                 float a = i * 2 * kPi / 12;
                 r.Star(W / 2 + 20 * std::cos(a), H / 2 + 20 * std::sin(a), 3.6f, 1.5f, Hex(0xFFCC00));
             }
         }},
        {"de",
         [](Raster& r) {
             Horizontal(r, {Hex(0x000000), Hex(0xDD0000), Hex(0xFFCE00)});
         }},
        {"br",
         [](Raster& r) {
             r.Clear(Hex(0x009C3B));
             r.Polygon({{W / 2, 6}, {W - 8, H / 2}, {W / 2, H - 6}, {8, H / 2}}, Hex(0xFFDF00));
             r.Circle(W / 2, H / 2, 14, Hex(0x002776));
             r.Line({W / 2 - 14, H / 2 - 2}, {W / 2 + 14, H / 2 + 4}, 3, kWhite);
         }},
        {"sg",
         [](Raster& r) {
             Horizontal(r, {Hex(0xEF3340), kWhite});
             // Shapes can only paint over, not cut away, so the crescent is a white disc mostly
             // covered by one in the band's red, 4 pixels to the right.
             r.Circle(20, 16, 10, kWhite);
             r.Circle(24, 16, 10, Hex(0xEF3340));
             for (int i = 0; i < 5; ++i) {
                 // Starting at -90 degrees puts the first of the five small stars at the top of
                 // their ring.
                 float a = -kPi / 2 + i * 2 * kPi / 5;
                 r.Star(31 + 6 * std::cos(a), 16 + 6 * std::sin(a), 2.4f, 1, kWhite);
             }
         }},
        {"kp",
         [](Raster& r) {
             r.Clear(Hex(0x024FA2));
             // The white band is 2 pixels larger than the red one at top and bottom, which leaves
             // two thin white lines.
             r.Rect(0, 10, W, 54, kWhite);
             r.Rect(0, 12, W, 52, Hex(0xED1C27));
             r.Circle(32, H / 2, 13, kWhite);
             r.Star(32, H / 2 + 1, 12.5f, 5, Hex(0xED1C27));
         }},
        {"hk",
         [](Raster& r) {
             r.Clear(Hex(0xDE2910));
             for (int i = 0; i < 5; ++i) {
                 // The angle a stays in degrees for TurnedEllipse, while t is the same angle in
                 // radians for the sine and cosine. Each petal's centre is 9 pixels out, and its
                 // long axis is turned 20 degrees past the outward direction, giving the flower
                 // its swirl.
                 float a = -90 + i * 72;
                 float t = a * kPi / 180;
                 TurnedEllipse(r, W / 2 + 9 * std::cos(t), H / 2 + 9 * std::sin(t), 10, 5.5f, a + 20, kWhite);
             }
             // The petals reach 10 from centres only 9 out, so they run together in the middle.
             // This dot in the field colour covers that spot.
             r.Circle(W / 2, H / 2, 2.5f, Hex(0xDE2910));
         }},
        {"ar",
         [](Raster& r) {
             Horizontal(r, {Hex(0x74ACDF), kWhite, Hex(0x74ACDF)});
             r.Star(W / 2, H / 2, 10, 6, Hex(0xF6B40E), 16);
             r.Circle(W / 2, H / 2, 5.5f, Hex(0xF6B40E));
         }},
        {"au",
         [](Raster& r) {
             r.Clear(kNavy);
             UnionFlag(r, 0, 0, W / 2, H / 2);
             // The big star under the union flag and the next four have seven points; the last,
             // smaller one has five.
             r.Star(24, 48, 8, 3.5f, kWhite, 7);
             r.Star(72, 12, 4, 1.7f, kWhite, 7);
             r.Star(60, 30, 4, 1.7f, kWhite, 7);
             r.Star(84, 27, 4, 1.7f, kWhite, 7);
             r.Star(72, 54, 4, 1.7f, kWhite, 7);
             r.Star(78, 38, 2.2f, 1, kWhite, 5);
         }},
        {"ca",
         [](Raster& r) {
             r.Clear(kWhite);
             r.Rect(0, 0, 24, H, Hex(0xFF0000));
             r.Rect(72, 0, W, H, Hex(0xFF0000));
             // The outline starts at the tip and goes clockwise, and its left half mirrors the
             // right half. A corner moved on one side needs the same move on the other, with the
             // sign of the x offset swapped.
             float cx = W / 2, cy = H / 2 - 2;
             r.Polygon({{cx, cy - 22},      {cx + 4, cy - 14},  {cx + 9, cy - 16}, {cx + 7, cy - 5},
                        {cx + 15, cy - 11}, {cx + 13, cy - 5},  {cx + 20, cy - 4}, {cx + 15, cy + 3},
                        {cx + 18, cy + 6},  {cx + 2, cy + 8},   {cx + 2, cy + 18}, {cx - 2, cy + 18},
                        {cx - 2, cy + 8},   {cx - 18, cy + 6},  {cx - 15, cy + 3}, {cx - 20, cy - 4},
                        {cx - 13, cy - 5},  {cx - 15, cy - 11}, {cx - 7, cy - 5},  {cx - 9, cy - 16},
                        {cx - 4, cy - 14}},
                       Hex(0xFF0000));
         }},
        {"gr",
         [](Raster& r) {
             // Nine stripes, starting and ending in blue. The corner square is five stripes wide
             // and high, and the cross arms fill the third of those five, so they are one stripe
             // thick and centred.
             for (int i = 0; i < 9; ++i)
                 r.Rect(0, H / 9 * i, W, H / 9 * (i + 1), i % 2 ? kWhite : Hex(0x0D5EAF));
             r.Rect(0, 0, H / 9 * 5, H / 9 * 5, Hex(0x0D5EAF));
             r.Rect(0, H / 9 * 2, H / 9 * 5, H / 9 * 3, kWhite);
             r.Rect(H / 9 * 2, 0, H / 9 * 3, H / 9 * 5, kWhite);
         }},
        {"in",
         [](Raster& r) {
             Horizontal(r, {Hex(0xFF9933), kWhite, Hex(0x138808)});
             r.Ring(W / 2, H / 2, 7.5f, 9, Hex(0x000080));
             // Each line is a full diameter, so twelve of them 15 degrees apart over half a turn
             // make 24 spokes. Their ends at radius 8 fall inside the ring, which spans 7.5 to 9.
             for (int i = 0; i < 12; ++i) {
                 float a = i * kPi / 12;
                 r.Line({W / 2 - 8 * std::cos(a), H / 2 - 8 * std::sin(a)},
                        {W / 2 + 8 * std::cos(a), H / 2 + 8 * std::sin(a)}, 0.8f, Hex(0x000080));
             }
         }},
        {"ir",
         [](Raster& r) {
             Horizontal(r, {Hex(0x239F40), kWhite, Hex(0xDA0000)});
             r.Ring(W / 2, H / 2, 5, 7, Hex(0xDA0000));
             r.Rect(W / 2 - 1, H / 2 - 8, W / 2 + 1, H / 2 + 8, Hex(0xDA0000));
         }},
        {"ng",
         [](Raster& r) {
             Vertical(r, {Hex(0x008751), kWhite, Hex(0x008751)});
         }},
        {"nz",
         [](Raster& r) {
             r.Clear(kNavy);
             UnionFlag(r, 0, 0, W / 2, H / 2);
             for (P p : {P{72, 14}, P{62, 30}, P{84, 27}, P{72, 52}}) {
                 // The smaller red star on the same centre leaves the white one showing as a
                 // border.
                 r.Star(p.x, p.y, 5, 2.2f, kWhite);
                 r.Star(p.x, p.y, 3.6f, 1.5f, Hex(0xC8102E));
             }
         }},
        {"ph",
         [](Raster& r) {
             Horizontal(r, {Hex(0x0038A8), Hex(0xCE1126)});
             // 0.866 is the height of an equilateral triangle with side 1, so the tip lies at
             // about x = 55.4.
             r.Polygon({{0, 0}, {H * 0.866f, H / 2}, {0, H}}, kWhite);
             r.Star(18, H / 2, 8, 4, Hex(0xFCD116), 8);
             r.Circle(18, H / 2, 4, Hex(0xFCD116));
             r.Star(5, 7, 2.5f, 1, Hex(0xFCD116));
             r.Star(5, H - 7, 2.5f, 1, Hex(0xFCD116));
             r.Star(44, H / 2, 2.5f, 1, Hex(0xFCD116));
         }},
        {"ru",
         [](Raster& r) {
             Horizontal(r, {kWhite, Hex(0x0039A6), Hex(0xD52B1E)});
         }},
        {"sa",
         [](Raster& r) {
             r.Clear(Hex(0x006C35));
             // A line of script and the sword beneath it.
             for (int i = 0; i < 6; ++i) r.Line({24 + i * 8.0f, 20}, {28 + i * 8.0f, 30}, 2, kWhite);
             // The slanted strokes end at y = 30, and this line joins them from below.
             r.Line({22, 30}, {74, 30}, 2, kWhite);
             r.Line({26, 44}, {72, 44}, 2.5f, kWhite);
             r.Polygon({{72, 41}, {78, 44}, {72, 47}}, kWhite);
             r.Rect(26, 40, 28, 48, kWhite);
         }},
        {"za",
         [](Raster& r) {
             Horizontal(r, {Hex(0xDE3831), Hex(0x002395)});
             // Three layers, widest first. The green shape's bar covers 28 to 36 inside the white
             // 25 to 39, leaving 3 pixels of white on both sides. Likewise the black triangle
             // leaves a gold edge.
             r.Polygon({{0, 0}, {14, 0}, {44, 25}, {W, 25}, {W, 39}, {44, 39}, {14, H}, {0, H}}, kWhite);
             r.Polygon({{0, 5}, {6, 5}, {40, 28}, {W, 28}, {W, 36}, {40, 36}, {6, H - 5}, {0, H - 5}},
                       Hex(0x007A4D));
             r.Polygon({{0, 12}, {28, 32}, {0, 52}}, Hex(0xFFB612));
             r.Polygon({{0, 16}, {23, 32}, {0, 48}}, kBlack);
         }},
        {"jm",
         [](Raster& r) {
             r.Clear(Hex(0x009B3A));
             r.Polygon({{0, 0}, {W / 2, H / 2}, {0, H}}, kBlack);
             r.Polygon({{W, 0}, {W / 2, H / 2}, {W, H}}, kBlack);
             // Drawn after the black triangles, so the gold bands cover their slanted edges.
             r.Line({0, 0}, {W, H}, 9, Hex(0xFED100));
             r.Line({W, 0}, {0, H}, 9, Hex(0xFED100));
         }},
        {"im",
         [](Raster& r) {
             r.Clear(Hex(0xCF142B));
             float cx = W / 2, cy = H / 2;
             for (int i = 0; i < 3; ++i) {
                 // b bends the lower leg 1.2 radians, about 69 degrees, clockwise from the upper
                 // one. The first knee is straight up at (48, 18), and its foot lands near (57.3,
                 // 14.4). The other legs repeat this 120 degrees apart.
                 float a = (-90 + i * 120) * kPi / 180, b = a + 1.2f;
                 P knee{cx + 14 * std::cos(a), cy + 14 * std::sin(a)};
                 P foot{knee.x + 10 * std::cos(b), knee.y + 10 * std::sin(b)};
                 r.Line({cx, cy}, knee, 5, kWhite);
                 r.Line(knee, foot, 4.5f, kWhite);
                 r.Circle(foot.x, foot.y, 2.8f, Hex(0xFCD116));
             }
             r.Circle(cx, cy, 4, kWhite);
         }},
        {"gg",
         [](Raster& r) {
             r.Clear(kWhite);
             r.Rect(W / 2 - 8, 0, W / 2 + 8, H, Hex(0xE8112D));
             r.Rect(0, H / 2 - 8, W, H / 2 + 8, Hex(0xE8112D));
             r.Rect(W / 2 - 3, H / 2 - 13, W / 2 + 3, H / 2 + 13, Hex(0xF9DD16));
             r.Rect(W / 2 - 18, H / 2 - 3, W / 2 + 18, H / 2 + 3, Hex(0xF9DD16));
         }},
        {"fm",
         [](Raster& r) {
             r.Clear(Hex(0x75B2DD));
             for (P p : {P{W / 2, 14}, P{W / 2 - 18, H / 2}, P{W / 2 + 18, H / 2}, P{W / 2, 50}})
                 r.Star(p.x, p.y, 6, 2.4f, kWhite);
         }},
        {"at",
         [](Raster& r) {
             Horizontal(r, {Hex(0xED2939), kWhite, Hex(0xED2939)});
         }},
    };
    return flags;
}
}  // namespace

// Each flag gets a fresh, transparent canvas. The count is added to, not reset, so the caller can
// total several sets; a picture that fails to save is not counted and the loop goes on.
void DrawFlags(const std::string& root, int& count) {
    for (const auto& [code, draw] : Flags()) {
        Raster r(static_cast<int>(W), static_cast<int>(H));
        draw(r);
        if (Save(r, root, "image/flags/" + code)) ++count;
    }
}

}  // namespace uiart
