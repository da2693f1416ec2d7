// Renders the UI test scene in a window (hidden under Xvfb), presses the button, drags the slider and
// types into the field through the pointer and text events, saves the picture and checks it.
//   ui_scene --screenshot ui_scene.png [--frames N] [--width W --height H] [--no-check]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/render_host.h"
#include "engine/render/text_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_render_pass.h"
#include "ui_scene.h"

using namespace engine;

namespace {

// InkHeight treats x1 and y1 as exclusive, so a box from 10 to 20 covers ten rows.
struct Box {
    int x0, y0, x1, y1;  // pixels, rows from the top
};

// Layout corners have y growing upwards while picture rows grow downwards, so y is flipped and the
// upper corner c[2] supplies the first row. In a picture 720 high, corners at y 600 and 700 become
// y1 = 120 and y0 = 20. The height must be that of the picture being sampled.
Box PixelBox(const RectTransform& rt, int height) {
    auto c = rt.GetWorldCorners();
    return {static_cast<int>(c[0].x), height - static_cast<int>(c[2].y), static_cast<int>(c[2].x),
            height - static_cast<int>(c[0].y)};
}

// Compares the three colour channels separately and ignores alpha; one channel off by the
// tolerance or more is enough to fail.
bool Near(Color a, Color b, float tolerance) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance;
}

// Rows covered by pixels of one colour inside a box: the height of that colour's ink.
int InkHeight(const Bitmap& shot, Box b, Color want, int* count) {
    int top = -1, bottom = -1;
    *count = 0;
    // Clamping the box to the picture keeps GetPixel within bounds when a rectangle reaches past
    // an edge.
    for (int y = std::max(0, b.y0); y < std::min(shot.height, b.y1); ++y)
        for (int x = std::max(0, b.x0); x < std::min(shot.width, b.x1); ++x)
            if (Near(shot.GetPixel(x, y), want, 0.12f)) {
                // Rows are scanned downwards, so the first match fixes the top and the latest
                // match is the bottom.
                if (top < 0) top = y;
                bottom = y;
                ++*count;
            }
    // Blank rows between the first and last match count too: ink on rows 10 and 19 alone gives 10.
    // No ink gives 0.
    return top < 0 ? 0 : bottom - top + 1;
}

Vector2 Centre(const RectTransform& rt) {
    auto c = rt.GetWorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "ui_scene.png";
    int frames = 10, width = 1280, height = 720;
    bool check = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // As the last argument, a numeric flag keeps its default; text that is not a number
        // becomes 0 through atoi.
        auto next = [&](int& v) {
            if (i + 1 < argc) v = std::atoi(argv[++i]);
        };
        // Without a file name after it, --screenshot falls through to the usage message and exit
        // code 2.
        if (a == "--screenshot" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--frames")
            next(frames);
        else if (a == "--width")
            next(width);
        else if (a == "--height")
            next(height);
        else if (a == "--no-check")
            check = false;
        else {
            std::fprintf(
                stderr,
                "usage: ui_scene --screenshot FILE.png [--frames N] [--width W --height H] [--no-check]\n");
            return 2;
        }
    }
    // The host is created from app and declared after it, so it is destroyed first.
    Application app;
    RenderHostOptions options = RenderHostOptions::Offscreen(width, height);
    std::string error;
    auto host = RenderHost::Create(app, options, &error);
    if (!host) {
        std::fprintf(stderr, "ui_scene: %s\n", error.c_str());
        return 1;
    }
    uiscene::Scene* scene = nullptr;
    // The callback writes to the local pointer by reference, so scene stays null until the scene
    // has been built; the check after the two frames relies on that.
    SceneManager::Register("UiTestScene", [&](Scene&) { scene = &uiscene::Build(); });
    SceneManager::LoadScene("UiTestScene");
    app.RunFrames(2);
    if (!scene) {
        std::fprintf(stderr, "ui_scene: the scene did not load\n");
        return 1;
    }
    // The canvas attached the UI pass to the window's render system: every frame the host draws has it.
    UiRenderPass* ui = UiRenderPass::Attached();
    if (!ui) {
        std::fprintf(stderr, "ui_scene: the canvas did not attach to the window's renderer\n");
        return 1;
    }

    // Tap the button, drag the slider to 70 %, type into the field.
    auto step = [&](int n) {
        // Each round advances by a fixed 1/60 s, so the run does not depend on the machine's
        // speed.
        for (int i = 0; i < n; ++i) {
            host->PumpEvents();
            app.Frame(1.0f / 60.0f);
        }
    };
    Vector2 button = Centre(*scene->button->GetComponent<RectTransform>());
    Input::InjectPointerDown(button);
    // A frame between press and release lets the UI handle them as two separate states.
    step(1);
    Input::InjectPointerUp(button);
    step(1);
    auto track = scene->slider->GetComponent<RectTransform>()->GetWorldCorners();
    float y = (track[0].y + track[2].y) / 2;
    // The press lands 5 units inside the left end, so that it hits the slider and not its border.
    Input::InjectPointerDown({track[0].x + 5, y});
    step(1);
    // Five moves of 14 % of the track each, one per frame: i = 1 is at 0.14 of the width, i = 5 at
    // 0.7. The release below repeats the last position, so it does not shift the value.
    for (int i = 1; i <= 5; ++i) {
        Input::InjectPointerMove({track[0].x + (track[2].x - track[0].x) * 0.7f * i / 5, y});
        step(1);
    }
    Input::InjectPointerUp({track[0].x + (track[2].x - track[0].x) * 0.7f, y});
    step(1);
    Vector2 field = Centre(*scene->field->GetComponent<RectTransform>());
    // The text event carries no position, so the field has to be clicked first to be the one that
    // receives it.
    Input::InjectPointerDown(field);
    step(1);
    Input::InjectPointerUp(field);
    step(1);
    InputEvent typed;
    typed.kind = InputEvent::Kind::Text;
    typed.text = "player@carom.kr";
    Input::Push(typed);
    // These frames come after the text was pushed, so --frames needs to be at least 1 for the text
    // to be handled before the screenshot.
    step(frames);

    if (!host->SaveScreenshot(out, &error)) {
        std::fprintf(stderr, "ui_scene: %s\n", error.c_str());
        return 1;
    }
    std::printf("ui_scene: wrote %s (%dx%d), %zu UI draws, button clicks %d, slider %.2f, field \"%s\"\n",
                out.c_str(), host->width(), host->height(), ui->batches().size(), scene->clicks,
                scene->slider->value(), scene->field->text().c_str());
    // Figures: building the UI view of this scene (layout, glyph quads, clipping) on the CPU.
    {
        // A pass of its own keeps the timing runs away from the attached pass, and the block
        // destroys it while the host still exists.
        UiRenderPass probe(host->renderSystem().device(), host->renderSystem().textures());
        const int n = 200;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) probe.BuildView(host->width(), host->height());
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / n;
        std::printf(
            "ui_scene: building the UI view takes %.3f ms (mean of %d), %zu draws; frame %.2f ms to draw\n",
            ms, n, probe.batches().size(), host->MeanRenderMs());
    }
    {
        // A long mixed paragraph, wrapped: what a notice or a help page costs to lay out.
        std::string paragraph;
        while (paragraph.size() < 6000) paragraph += "3쿠션 <color=#FFD700>bank shot</color> 뱅크샷 두 점, ";
        // The loop above appends whole phrases, so the paragraph ends at or just over 6000 bytes.
        // The size counts UTF-8 bytes, and a Korean syllable takes three.
        TextSettings s;
        s.fontSize = 24;
        const int n = 50;
        auto start = std::chrono::steady_clock::now();
        size_t glyphs = 0;
        for (int i = 0; i < n; ++i) glyphs = LayoutText(paragraph, s, Rect(0, 0, 900, 4000)).glyphs.size();
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / n;
        std::printf("ui_scene: laying out %zu bytes of rich text (%zu glyphs) takes %.3f ms\n",
                    paragraph.size(), glyphs, ms);
    }
    // With --no-check the picture and the timings are still produced, but nothing is judged.
    if (!check) return 0;

    int failures = 0;
    // Records a failure and carries on, so one run reports every broken expectation.
    auto expect = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "ui_scene: FAILED: %s\n", what);
            ++failures;
        }
    };
    expect(scene->clicks == 1, "the tap reached the button");
    expect(std::abs(scene->slider->value() - 0.7f) < 0.02f, "the drag set the slider to 70%");
    expect(scene->field->text() == "player@carom.kr", "the typed text reached the field");
    Bitmap shot;
    LoadPng(out, shot, &error);
    // The load is judged by whether the bitmap holds pixels; the pixel checks are skipped when it
    // does not, as there is nothing to sample.
    expect(!shot.Empty(), "the screenshot reads back");
    if (!shot.Empty()) {
        Box title = PixelBox(*scene->title->rectTransform(), shot.height);
        int goldCount = 0, skyCount = 0;
        int gold = InkHeight(shot, title, uiscene::kGold, &goldCount);
        int sky = InkHeight(shot, title, uiscene::kSky, &skyCount);
        std::printf("ui_scene: title ink: gold %d px tall (%d px), sky %d px tall (%d px)\n", gold, goldCount,
                    sky, skyCount);
        expect(goldCount > 50 && skyCount > 50, "the title shows both colours");
        // Compares the two inks within one title instead of using fixed sizes: with sky at 20 px,
        // gold needs at least 27.
        expect(gold > sky * 1.3, "the large words are taller than the small ones");
        Box fill = PixelBox(*scene->slider->fillRect, shot.height);
        // The middle of the fill is sampled, away from its blended edges.
        Color mid = shot.GetPixel((fill.x0 + fill.x1) / 2, (fill.y0 + fill.y1) / 2);
        expect(Near(mid, Color::Bytes(80, 200, 90), 0.1f), "the slider fill is drawn");
        expect(fill.x1 - fill.x0 > 250, "the fill covers 70% of the track");
        Color corner = shot.GetPixel(5, 5);
        expect(Near(corner, Color::Bytes(16, 60, 40), 0.05f),
               "the camera's background shows around the panel");
    }
    return failures == 0 ? 0 : 1;
}
