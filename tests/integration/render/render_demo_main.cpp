// render_demo: opens the practice table view in a window, or writes a screenshot of it.
//   render_demo [--screenshot FILE.png --frames N] [--size WxH] [--skin N] [--fourball] [--fps]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/render/demo/table_view.h"
#include "engine/render/render_host.h"

int main(int argc, char** argv) {
    std::string shot;
    int frames = 3, w = 1600, h = 720;
    engine::demo::TableViewOptions view;
    bool fps = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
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
        else if (a == "--fps")
            fps = true;
        else {
            std::fprintf(stderr, "render_demo: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    engine::Application app;
    engine::demo::RegisterTableViewScene(view);
    if (!shot.empty()) return engine::RunScreenshot(shot, frames, w, h, "TableView");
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
    while (host->PumpEvents()) app.Frame(host->FrameDelta());
    return 0;
}
