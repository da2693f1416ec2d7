/*
 * Samples colours from a loaded screenshot and tallies the checks made on them in one count for
 * the whole program. A caller loads the picture, passes sampled colours to Check and reads
 * Failures last, because the count is never reset.
 */
#include "picture_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace screens {
namespace {

int g_failures = 0;

}  // namespace

bool LoadPicture(const std::string& program, const std::string& path, int width, int height,
                 engine::Bitmap& out) {
    std::string error;
    if (!engine::LoadPng(path, out, &error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return false;
    }
    // On a mismatch out already holds the wrongly sized picture, so it may be used only after a
    // true result.
    if (out.width != width || out.height != height) {
        std::fprintf(stderr, "%s: expected %dx%d, got %dx%d\n", program.c_str(), width, height, out.width,
                     out.height);
        return false;
    }
    return true;
}

engine::Color Median(const engine::Bitmap& img, engine::Vector2 at, float radius) {
    std::vector<float> r, g, b;
    for (int py = static_cast<int>(at.y - radius); py <= static_cast<int>(at.y + radius); ++py)
        for (int px = static_cast<int>(at.x - radius); px <= static_cast<int>(at.x + radius); ++px) {
            if (px < 0 || py < 0 || px >= img.width || py >= img.height ||
                std::hypot(px - at.x, py - at.y) > radius)
                continue;
            engine::Color c = img.GetPixel(px, py);
            r.push_back(c.r);
            g.push_back(c.g);
            b.push_back(c.b);
        }
    if (r.empty()) return engine::Color::black();
    auto med = [](std::vector<float>& v) {
        // An even number of samples yields the upper middle one: 0.1, 0.2, 0.8, 0.9 gives 0.8.
        // Channels are sorted separately, so the result may be a colour no single pixel has.
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return {med(r), med(g), med(b), 1};
}

void Check(bool ok, const std::string& what, engine::Color seen) {
    std::printf("%s %-40s rgb(%3d, %3d, %3d)\n", ok ? "ok  " : "FAIL", what.c_str(), int(seen.r * 255),
                int(seen.g * 255), int(seen.b * 255));
    if (!ok) ++g_failures;
}

int Failures() {
    return g_failures;
}

}  // namespace screens
