// The game. Until the window and the scenes are in place it runs its frame loop headless and says so.
#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <string>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

int main(int argc, char** argv) {
    CLI::App cli{"billiards: a carom billiards game"};
    std::string server, realtime, play;
    int frames = 60;
    cli.add_option("--server", server, "game server base URL (default: a local server started in-process)");
    cli.add_option("--realtime", realtime, "realtime service HOST:PORT (default: started in-process)");
    cli.add_option("--play", play, "open straight into a game, e.g. practice:threeball:single");
    cli.add_option("--frames", frames, "frames to run headless before exiting")->check(CLI::PositiveNumber);
    CLI11_PARSE(cli, argc, argv);

    engine::Application app;
    engine::SceneManager::Register("Menu", [](engine::Scene& s) { s.CreateObject("Title"); });
    engine::SceneManager::LoadScene("Menu");
    std::printf("billiards: no window yet, running %d frames headless\n", frames);
    app.RunFrames(frames);
    std::printf("billiards: ran %lld frames (%.2f s of game time)\n",
                static_cast<long long>(engine::Time::frameCount()), engine::Time::time());
    return 0;
}
