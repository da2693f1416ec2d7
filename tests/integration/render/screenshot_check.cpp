// screenshot_check FILE.png: checks a 1600x720 screenshot of the game's practice table, its look alone. The
// ball spots are projected with the same camera the view builds, so the check follows the scene, not fixed
// pixels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/texture_library.h"
#include "game/core/table_geometry.h"
#include "game/scenes/table_builder.h"
#include "picture_check.h"

using namespace engine;

namespace {

// Hue in degrees from 0 up to 360; saturation and value from 0 to 1 for colours in that range.
struct Hsv {
    float h, s, v;
};

// The largest channel picks the 120 degree sector and the difference of the other two shifts the
// hue inside it. Adding 6 before fmod keeps reds that lean to blue from going negative: (1, 0,
// 0.1) gives fmod(5.9, 6) * 60 = 354. Greys have no hue and get 0, and black gets saturation 0
// instead of a division by zero.
Hsv ToHsv(Color c) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    float h = 0;
    if (d > 1e-6f) {
        if (mx == c.r)
            h = 60 * std::fmod((c.g - c.b) / d + 6, 6.0f);
        else if (mx == c.g)
            h = 60 * ((c.b - c.r) / d + 2);
        else
            h = 60 * ((c.r - c.g) / d + 4);
    }
    return {h, mx > 0 ? d / mx : 0, mx};
}

// Weighted brightness; the weights add up to 1, so white gives 1.
float Luma(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

using screens::Median;

}  // namespace

// Exits with 2 for wrong usage and 1 when the picture cannot be loaded, there is no camera or a
// check failed.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshot_check FILE.png\n");
        return 2;
    }
    Bitmap shot;
    if (!screens::LoadPicture("screenshot_check", argv[1], 1600, 720, shot)) return 1;

    Application app;
    SceneManager::Register("TableView", [](Scene& s) { BuildTableLook(s); });
    SceneManager::LoadScene("TableView");
    app.Frame(0);
    // The projection must work in the picture's own size, or the computed spots would not land on
    // its pixels.
    Screen::SetSize(shot.width, shot.height);
    Camera* cam = Camera::main();
    if (!cam) {
        std::fprintf(stderr, "screenshot_check: the table view has no camera\n");
        return 1;
    }
    // Screen points have y up; the picture's rows go down.
    auto pixel = [&](Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        // With 720 rows, a screen y of 0 becomes row 719 and 719 becomes row 0.
        return Vector2{s.x, shot.height - 1 - s.y};
    };
    using M = TableGeometry;
    const float clothY = M::ClothY(false), radius = M::kBallRadius * M::BallScale(false);

    // Cloth at the table's centre: the blue of skin 1, with the hue of its texture.
    Vector2 centre = pixel({0, clothY, 0});
    Color cloth = Median(shot, {centre.x, centre.y}, 6);
    Bitmap felt;
    // Stays black when the texture cannot be loaded; its hue is then 0, far from blue, so the
    // cloth check fails.
    Color feltMean = Color::black();
    if (LoadPng(TextureLibrary::ResolveImage("image/table/pool_land_1"), felt)) {
        for (int y = 0; y < felt.height; ++y)
            for (int x = 0; x < felt.width; ++x) feltMean = feltMean + felt.GetPixel(x, y);
        feltMean = feltMean * (1.0f / (felt.width * felt.height));
    }
    Hsv clothHsv = ToHsv(cloth), feltHsv = ToHsv(feltMean);
    // Only the hue is compared with the texture, within 12 degrees. Saturation and value just have
    // lower limits, so shading may change them. Blue lies far from the 0/360 seam, so a plain
    // difference is enough.
    screens::Check(clothHsv.s > 0.5f && std::fabs(clothHsv.h - feltHsv.h) < 12 && clothHsv.v > 0.35f,
                   "cloth at the centre has the cloth's colour", cloth);

    struct Spot {
        const char* name;
        Vector3 position;
        // A plain function pointer, so the lambdas in the table below must not capture anything.
        bool (*looks)(Color);
    };
    const float y = M::kBallY;
    Spot spots[] = {
        {"white ball 0 at (-5, -1.25)",
         {-5, y, -1.25f},
         [](Color c) { return c.r > 0.7f && c.g > 0.7f && c.b > 0.65f && ToHsv(c).s < 0.2f; }},
        {"yellow ball 1 at (-5, 0)",
         {-5, y, 0},
         [](Color c) {
             Hsv h = ToHsv(c);
             return h.h > 35 && h.h < 60 && h.s > 0.5f && h.v > 0.6f;
         }},
        {"red ball 2 at (5, 0)",
         {5, y, 0},
         [](Color c) {
             Hsv h = ToHsv(c);
             // Red lies on both sides of the hue circle's seam, so it takes two ranges: 5 and 355
             // both pass.
             return (h.h < 15 || h.h > 345) && h.s > 0.6f && h.v > 0.4f;
         }},
    };
    for (const Spot& s : spots) {
        Vector2 p = pixel(s.position);
        // A point one ball radius along x, projected too, gives the ball's radius in pixels. The
        // sample uses 0.6 of it to stay inside the ball's outline, and a ball of 3 pixels or less
        // fails.
        Vector2 edge = pixel(s.position + Vector3{radius, 0, 0});
        float r = std::fabs(edge.x - p.x);
        Color c = Median(shot, {p.x, p.y}, r * 0.6f);
        screens::Check(r > 3 && s.looks(c), s.name, c);
        // The shadow peeks out on the +z side, darker than open cloth on the other side.
        Vector2 sh = pixel({s.position.x, M::kShadowY, s.position.z + 0.04f + radius + 0.02f});
        Vector2 open = pixel({s.position.x - 1.0f, clothY, s.position.z});
        Color shade = Median(shot, {sh.x, sh.y}, 1.5f), bare = Median(shot, {open.x, open.y}, 3);
        // The limit is relative to nearby cloth: with open cloth at 0.40, the shadow must be below
        // 0.34.
        screens::Check(Luma(shade) < 0.85f * Luma(bare), std::string("  its shadow darkens the cloth"),
                       shade);
    }
    // When all checks pass, the format takes no number and printf ignores the extra argument.
    std::printf(screens::Failures() ? "screenshot_check: %d checks failed\n"
                                    : "screenshot_check: all checks passed\n",
                screens::Failures());
    return screens::Failures() ? 1 : 0;
}
