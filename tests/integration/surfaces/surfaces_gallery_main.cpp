// Renders the surfaces gallery in a window (hidden under Xvfb): every popup, notice, gauge, counter
// and level bar, each caught at a telling moment of its animation; saves the picture and checks that
// every cell was drawn.
//   surfaces_gallery --screenshot out.png [--lang en|kr] [--width W --height H] [--no-check]
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/bitmap.h"
#include "engine/render/render_host.h"
#include "engine/ui/ui_render_pass.h"
#include "surfaces_scene.h"

using namespace engine;

// Exits with 2 for a bad command line, 1 when the picture cannot be made or a cell looks empty,
// and 0 otherwise.
int main(int argc, char** argv) {
    std::string out = "surfaces.png", lang = "en";
    int width = 1600, height = 900;
    bool check = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i past the value, so the loop does not read it again as an option; at the end of
        // the line it gives an empty string.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--screenshot")
            out = next();
        else if (a == "--lang")
            lang = next();
        else if (a == "--width")
            width = std::atoi(next().c_str());
        else if (a == "--height")
            height = std::atoi(next().c_str());
        else if (a == "--no-check")
            check = false;
        else {
            std::fprintf(
                stderr,
                "usage: surfaces_gallery --screenshot FILE.png [--lang en|kr] [--width W --height H] "
                "[--no-check]\n");
            return 2;
        }
    }
    if (lang != "en" && lang != "kr") {
        std::fprintf(stderr, "surfaces_gallery: --lang is en or kr, not \"%s\"\n", lang.c_str());
        return 2;
    }
    Application app;
    RenderHostOptions options = RenderHostOptions::Offscreen(width, height);
    std::string error;
    auto host = RenderHost::Create(app, options, &error);
    if (!host) {
        std::fprintf(stderr, "surfaces_gallery: %s\n", error.c_str());
        return 1;
    }
    surfaces::Gallery* gallery = nullptr;
    // The builder runs when the scene loads, not here. It holds references to gallery and lang,
    // which live until main returns.
    SceneManager::Register("SurfacesGallery", [&](Scene&) { gallery = &surfaces::Build(lang); });
    SceneManager::LoadScene("SurfacesGallery");
    app.RunFrames(1);
    // Still null if the frame above did not run the builder.
    if (!gallery) {
        std::fprintf(stderr, "surfaces_gallery: the scene did not load\n");
        return 1;
    }
    // Taken after the loading frame, so the script's times count from a finished gallery.
    const double start = Time::timeAsDouble();
    const float frame = 1.0f / 60.0f;
    while (Time::timeAsDouble() - start < surfaces::kShotTime) {
        // Due steps run before the frame is advanced, so what they start is already part of that
        // frame.
        surfaces::Play(static_cast<float>(Time::timeAsDouble() - start));
        host->PumpEvents();
        app.Frame(frame);
    }
    if (!host->SaveScreenshot(out, &error)) {
        std::fprintf(stderr, "surfaces_gallery: %s\n", error.c_str());
        return 1;
    }
    UiRenderPass* ui = UiRenderPass::Attached();
    std::printf("surfaces_gallery: wrote %s (%dx%d, %s), %zu UI draws, frame %.2f ms to draw\n", out.c_str(),
                host->width(), host->height(), lang.c_str(), ui ? ui->batches().size() : size_t{0},
                host->MeanRenderMs());
    // With --no-check the picture is still written; just the measuring below is left out.
    if (!check) return 0;

    Bitmap shot;
    // Reads the saved file back instead of the frame in memory, so the check covers the written
    // PNG too.
    if (!LoadPng(out, shot, &error)) {
        std::fprintf(stderr, "surfaces_gallery: FAILED: the screenshot does not read back: %s\n",
                     error.c_str());
        return 1;
    }
    // Every cell shows its surface: a good share of its pixels differ from the bare cell.
    int failures = 0;
    for (int i = 0; i < surfaces::kCells; ++i) {
        auto c = gallery->cells[i]->GetWorldCorners();
        int x0 = static_cast<int>(c[0].x) + 4, x1 = static_cast<int>(c[2].x) - 4;
        // Corners count upward from the bottom, image rows downward from the top. At height 900 a
        // top of 879 and a bottom of 604 give rows 25 to 266. The 30 rows dropped at the bottom
        // keep the caption from counting as drawn surface.
        int y0 = shot.height - static_cast<int>(c[2].y) + 4, y1 = shot.height - static_cast<int>(c[0].y) - 30;
        // The reference colour comes from the top left corner of the measured area, so a surface
        // must leave that corner uncovered.
        Color bare = shot.GetPixel(x0 + 1, y0 + 1);
        int ink = 0, all = 0;
        for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x) {
                Color p = shot.GetPixel(x, y);
                ++all;
                // The comparison adds 0 or 1. The three channel differences are summed first, so a
                // slight shade in one channel does not count as drawn.
                ink += std::fabs(p.r - bare.r) + std::fabs(p.g - bare.g) + std::fabs(p.b - bare.b) > 0.15f;
            }
        // A cell wholly outside the picture has no pixels, gets a share of 0 and so fails.
        double share = all ? static_cast<double>(ink) / all : 0;
        std::printf("surfaces_gallery: %-14s %5.1f%% drawn\n", gallery->names[i].c_str(), share * 100);
        if (share < 0.03) {
            std::fprintf(stderr, "surfaces_gallery: FAILED: the %s cell is almost empty\n",
                         gallery->names[i].c_str());
            ++failures;
        }
    }
    // Decided after the loop, so one run reports each empty cell.
    return failures == 0 ? 0 : 1;
}
