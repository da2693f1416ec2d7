// render_demo: opens the game's practice table (its look alone) in a window, or writes a screenshot of it.
//   render_demo [--screenshot FILE.png --frames N] [--size WxH] [--skin N] [--fourball] [--closeup]
//               [--effects] [--fps]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_host.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "game/core/table_geometry.h"
#include "game/scenes/table_builder.h"

namespace {

// The effects of a stroke around the practice balls: the aim line, a trail, a spark burst, a caption.
void AddEffects(engine::Scene& scene) {
    using namespace engine;
    // The line, trail, sparks and caption are all placed relative to the height of the ball
    // centres.
    const float y = TableGeometry::kBallY;
    GameObject* aim = scene.CreateObject("Aim line");
    auto* line = aim->AddComponent<LineRenderer>();
    line->SetPositions({{-5, y, -1.25f}, {5, y, 0}});
    line->startWidth = line->endWidth = 0.12f;
    line->startColor = Color(1, 1, 1, 0.9f);
    line->endColor = Color(1, 1, 1, 0.3f);
    line->textureMode = LineTextureMode::Tile;
    line->material = Material::Unlit(Color::white(), "image/fx/guide_line");
    line->material->mainTextureScale = {2, 1};

    GameObject* mover = scene.CreateObject("Trail");
    mover->transform().SetPosition({-6, y, 2});
    auto* trail = mover->AddComponent<TrailRenderer>();
    trail->startWidth = 0.35f;
    trail->endWidth = 0.05f;
    trail->startColor = Color(1, 1, 1, 0.8f);
    // With the mover's loop taking about 6.3 seconds, a life of 3 seconds shows a little under
    // half of it at a time.
    trail->time = 3;
    trail->minVertexDistance = 0.05f;
    struct Orbit : Component {
        float t = 0;
        void Update() override {
            // The step is fixed rather than taken from the clock, so the position depends only on
            // the number of updates and a screenshot after N frames shows the same point of the
            // path. x swings between -10 and -2, z between 0.5 and 3.5.
            t += 1.0f / 60.0f;
            transform().SetPosition(
                {-6 + 4 * std::cos(t * 2), TableGeometry::kBallY, 2 + 1.5f * std::sin(t * 3)});
        }
    };
    mover->AddComponent<Orbit>();

    GameObject* sparks = scene.CreateObject("Sparks");
    sparks->transform().SetPosition({5, y + 0.3f, 0});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->startColor = Color(1.0f, 0.85f, 0.4f, 1);
    // Alpha 0 at the end lets the sparks fade out instead of vanishing at full strength.
    ps->endColor = Color(1.0f, 0.3f, 0.1f, 0);
    // At 80 a second living 0.8 seconds, the burst levels off at about 64 sparks. A screenshot
    // taken after only a few frames catches just the first of them.
    ps->emissionRate = 80;
    ps->startSpeed = 2.5f;
    ps->startLifetime = 0.8f;
    ps->gravity = 3;

    GameObject* label = scene.CreateObject("Caption");
    label->transform().SetPosition({0, y + 1.0f, 3});
    // A quarter turn about x lays the text flat over the table, to be read from above.
    label->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    auto* text = label->AddComponent<TextMesh>();
    text->text = "<color=#ffd040>THREE</color> CUSHION 3\n\xEC\x97\xB0\xEC\x8A\xB5";
    text->characterSize = 0.9f;
}

}  // namespace

int main(int argc, char** argv) {
    std::string shot;
    int frames = 3, w = 1600, h = 720;
    TableLookOptions view;
    bool fps = false, effects = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the value, so the loop doesn't take it for an option. When the value is
        // missing it gives empty text, which atoi reads as 0 and which leaves --size at its
        // defaults.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--screenshot")
            shot = next();
        else if (a == "--frames")
            frames = std::atoi(next());
        else if (a == "--size")
            std::sscanf(next(), "%dx%d", &w, &h);
        else if (a == "--skin")
            view.skin = std::atoi(next());
        else if (a == "--fourball")
            view.fourBall = true;
        else if (a == "--closeup")
            view.closeUp = true;
        else if (a == "--effects")
            effects = true;
        else if (a == "--fps")
            fps = true;
        else {
            std::fprintf(stderr, "render_demo: unknown argument %s\n", a.c_str());
            // Status 2 marks a bad command line, as against 1 for a host that could not be
            // created.
            return 2;
        }
    }
    engine::Application app;
    // Registered before either path below, since both open the scene by its name. view is copied
    // into the builder but effects is held by reference, so the scene has to be built while main
    // is still running.
    engine::SceneManager::Register("TableView", [view, &effects](engine::Scene& s) {
        BuildTableLook(s, view);
        if (effects) AddEffects(s);
    });
    // Returns before any window is opened. The frame count matters only on this path, while the
    // size and the frame-time display apply to both.
    if (!shot.empty()) return engine::RunScreenshot(shot, frames, w, h, "TableView", fps);
    engine::RenderHostOptions options;
    options.window.width = w;
    options.window.height = h;
    options.showFrameTime = fps;
    std::string error;
    auto host = engine::RenderHost::Create(app, options, &error);
    if (!host) {
        std::fprintf(stderr, "render_demo: %s\n", error.c_str());
        return 1;
    }
    engine::SceneManager::LoadScene("TableView");
    // Matches the 1/60 step of the trail's mover, so in the window it moves at its intended speed.
    app.targetFrameRate = 60;
    while (host->PumpEvents()) app.Frame(host->FrameDelta());
    return 0;
}
