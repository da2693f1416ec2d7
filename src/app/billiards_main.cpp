// The game. `--play practice:threeball:single` opens the window straight into a practice table, as the
// practice menu would; without a display (or with --headless) the frame loop runs headless for --frames
// frames and says what it did; `--screenshot FILE --frames N` draws N frames offscreen and saves the last.
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "embedded_backend.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/net/network_view.h"
#include "engine/net/region_table.h"
#include "engine/render/render_host.h"
#include "game/core/global.h"
#include "game/localization/localization_manager.h"
#include "game/match/data_mgr.h"
#include "game/match/game_manager.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_controller.h"
#include "game/player/my_info.h"
#include "game/scenes/match_hud.h"
#include "game/scenes/match_screen.h"
#include "game/server/server_mgr.h"
#include "game/sound/global_sound.h"

namespace {

// "practice:threeball:single" and its three siblings, as the practice panel's four buttons set them.
std::optional<GameModeData> ParsePlay(const std::string& play, std::string& error) {
    std::vector<std::string> parts;
    std::stringstream in(play);
    for (std::string p; std::getline(in, p, ':');) parts.push_back(p);
    GameModeData mode;
    if (parts.size() != 3 || parts[0] != "practice") {
        error = "--play takes practice:threeball|fourball:single|double, not \"" + play + "\"";
        return std::nullopt;
    }
    if (parts[1] == "threeball")
        mode.iMode = GameMode::ThreeBall;
    else if (parts[1] == "fourball")
        mode.iMode = GameMode::FourBall;
    else {
        error = "--play: the ball game is threeball or fourball, not \"" + parts[1] + "\"";
        return std::nullopt;
    }
    if (parts[2] == "single")
        mode.iType = GameType::SingleMode;
    else if (parts[2] == "double")
        mode.iType = GameType::DoubleMode;
    else {
        error = "--play: practice is single or double, not \"" + parts[2] + "\"";
        return std::nullopt;
    }
    mode.iMenu = MenuMode::Practice;
    return mode;
}

// The services that outlive the scenes and the player record the table reads (the cue in use).
void StartServices() {
    engine::GameObject* services = engine::GameObject::Create("Services");
    services->AddComponent<DataMgr>();
    services->AddComponent<LocalizationManager>();
    services->AddComponent<GlobalSound>();
    services->AddComponent<ServerMgr>();
}

// Without a display SDL falls back to drawing offscreen, which would leave an invisible window running
// for ever; the game then plays headless instead. An explicit SDL_VIDEODRIVER is the user's choice.
bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
#if defined(__linux__)
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
#else
    (void)set;
    return true;
#endif
}

void PrintHeadlessSummary() {
    std::printf("billiards: ran %lld frames (%.2f s of game time)\n",
                static_cast<long long>(engine::Time::frameCount()), engine::Time::time());
    if (GameManager* gm = GameManager::Instance) {
        const CueController* cue = CueController::Instance;
        std::printf("billiards: Game scene, %d balls in play, cue %s, %d strokes\n", gm->BallsInPlay(),
                    cue && cue->Cueball ? "on the cue ball" : "not placed", gm->m_iStrokes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"billiards: a carom billiards game"};
    std::string server, realtime, play, screenshot;
    int frames = 60;
    bool headless = false, fps = false;
    std::string size = "1600x720";
    cli.add_option("--server", server, "game server base URL (http://host:port)");
    cli.add_option("--realtime", realtime, "realtime service HOST:PORT");
    cli.add_option("--play", play, "open straight into a game: practice:threeball|fourball:single|double");
    cli.add_option("--frames", frames, "frames to run headless, or to draw before a screenshot")
        ->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", screenshot, "draw --frames frames offscreen and save the last as PNG");
    cli.add_option("--size", size, "window or screenshot size, WIDTHxHEIGHT");
    cli.add_flag("--headless", headless, "no window even when there is a display");
    cli.add_flag("--fps", fps, "frame time in the title bar and once a second on stderr");
    bool noBackend = false;
    cli.add_flag("--no-local-backend", noBackend,
                 "do not start the local game server and realtime service (without --server the game "
                 "then plays offline)");
    CLI11_PARSE(cli, argc, argv);

    int width = 0, height = 0;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
        std::fprintf(stderr, "billiards: --size takes WIDTHxHEIGHT, not \"%s\"\n", size.c_str());
        return 2;
    }
    if (!server.empty() && !ServerMgr::SetHostUrl(server)) {
        std::fprintf(stderr, "billiards: --server needs http:// or https:// and a host, not \"%s\"\n",
                     server.c_str());
        return 2;
    }
    std::optional<GameModeData> mode;
    if (!play.empty()) {
        std::string error;
        mode = ParsePlay(play, error);
        if (!mode) {
            std::fprintf(stderr, "billiards: %s\n", error.c_str());
            return 2;
        }
    }

    engine::Application app;
    engine::SceneManager::Register("Menu", [](engine::Scene& s) { s.CreateObject("Title"); });
    RegisterRefereeMatchScene();
    const std::string first = mode ? "Game" : "Menu";
    if (mode) global::gameMode = *mode;
    StartServices();

    if (!screenshot.empty()) return engine::RunScreenshot(screenshot, frames, width, height, first, fps);

    // One command gives the whole game: without --server the game server and the realtime service run
    // inside this process on loopback, their data in the user data folder.
    EmbeddedBackend backend;
    if (server.empty() && !noBackend) {
        EmbeddedBackend::Options options;
        options.dataDir = engine::Prefs::UserDataDir() / "server";
        if (backend.Start(options)) {
            ServerMgr::SetHostUrl(backend.ServerUrl());
            if (realtime.empty()) realtime = backend.RealtimeAddress();
        }
    }
    if (!realtime.empty()) {
        auto address = engine::net::ParseServerAddress(realtime);
        if (!address) {
            std::fprintf(stderr, "billiards: --realtime takes HOST:PORT, not \"%s\"\n", realtime.c_str());
            return 2;
        }
        engine::net::Network::Client().Regions().Set(engine::net::RegionTable::kLocalRegion, *address);
    }

    std::unique_ptr<engine::RenderHost> host;
    std::string why = headless ? "--headless" : "no display";
    if (!headless && HasDisplay()) {
        engine::RenderHostOptions options;
        options.window.width = width;
        options.window.height = height;
        options.showFrameTime = fps;
        host = engine::RenderHost::Create(app, options, &why);
    }
    if (!host) {
        std::printf("billiards: no window (%s), running %d frames headless\n", why.c_str(), frames);
        engine::Input::AttachTo(app);
        engine::SceneManager::LoadScene(first);
        app.RunFrames(frames);
        PrintHeadlessSummary();
        return 0;
    }
    engine::SceneManager::LoadScene(first);
    app.targetFrameRate = 60;
    while (host->PumpEvents() && !app.quitRequested()) app.Frame(host->FrameDelta());
    return 0;
}
