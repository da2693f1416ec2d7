// How long the player waits from a practice button to the first drawn table: the game in a hidden
// window against its embedded back end, signed in as a new guest, pressing the practice panel's first
// button several times (back to the menu in between). Prints each figure and their worst.
//   menu_load_time [--loads N] [--loading-shot FILE.png]   (the loading screen of the first load, as PNG)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "embedded_backend.h"
#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/render_host.h"
#include "game/match/game_manager.h"
#include "game/scenes/match_hud.h"
#include "game/scenes/menu_scene.h"
#include "game/screens/menu_mgr.h"
#include "game/server/login_mgr.h"
#include "game/server/server_mgr.h"

using Clock = std::chrono::steady_clock;

namespace {

bool Run(engine::Application& app, engine::RenderHost& host, const std::function<bool()>& done,
         double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        host.PumpEvents();
        app.Frame(host.FrameDelta());
        if (done()) return true;
    }
    return false;
}

bool MenuShowing() {
    return MenuMgr::Instance && MenuMgr::Instance->m_MenuPanel &&
           MenuMgr::Instance->m_MenuPanel->activeSelf() && ServerMgr::Instance &&
           ServerMgr::Instance->InFlight() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int loads = 5;
    std::string shot;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--loads") == 0) loads = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--loading-shot") == 0) shot = argv[i + 1];
    }

    const auto dir = std::filesystem::temp_directory_path() / ("menu-load-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Prefs::SetPath(dir / "prefs.json");
    EmbeddedBackend backend;
    EmbeddedBackend::Options options;
    options.dataDir = dir / "server";
    options.realtimePort = 0;
    if (!backend.Start(options)) {
        std::fprintf(stderr, "menu_load_time: the back end did not start\n");
        return 1;
    }
    ServerMgr::SetHostUrl(backend.ServerUrl());

    engine::Application app;
    std::string error;
    auto host = engine::RenderHost::Create(app, engine::RenderHostOptions::Offscreen(1600, 720), &error);
    if (!host) {
        std::fprintf(stderr, "menu_load_time: no window: %s\n", error.c_str());
        return 1;
    }
    LoginMgr::s_bAutoGuest = true;
    RegisterMenuScene();
    RegisterRefereeMatchScene();
    // The table counts as drawn once a frame rendered it with the menu gone.
    bool drawn = false;
    app.onRender.Subscribe(
        [&drawn] { drawn = GameManager::Instance && !engine::SceneManager::GetSceneByName("Menu"); });
    engine::SceneManager::LoadScene("Menu");
    if (!Run(app, *host, MenuShowing, 30)) {
        std::fprintf(stderr, "menu_load_time: the menu did not show\n");
        return 1;
    }
    MenuMgr::Instance->ClickTopMenu(2);
    double worst = 0, total = 0;
    for (int i = 0; i < loads; ++i) {
        Run(
            app, *host, [] { return false; }, 1.0);  // the practice panel settles
        drawn = false;
        const auto pressed = Clock::now();
        MenuMgr::Instance->ClickSubMenu2(0);
        // The loading screen once its tip has faded in, just before the table replaces it.
        auto wait = [&] {
            if (!drawn && i == 0 && !shot.empty() &&
                Clock::now() - pressed > std::chrono::milliseconds(380)) {
                if (!host->SaveScreenshot(shot, &error))
                    std::fprintf(stderr, "menu_load_time: %s\n", error.c_str());
                shot.clear();
            }
            return drawn;
        };
        if (!Run(app, *host, wait, 10)) {
            std::fprintf(stderr, "menu_load_time: the table was never drawn\n");
            return 1;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        worst = std::max(worst, ms);
        total += ms;
        std::printf("menu_load_time: load %d: %.0f ms from the button to the first drawn table\n", i + 1, ms);
        Run(
            app, *host, [] { return false; }, 0.5);
        GameManager::Instance->GoTitle();
        if (!Run(app, *host, MenuShowing, 10)) {
            std::fprintf(stderr, "menu_load_time: the menu did not come back\n");
            return 1;
        }
    }
    std::printf("menu_load_time: %d loads, mean %.0f ms, worst %.0f ms (%s 1000 ms)\n", loads, total / loads,
                worst, worst < 1000 ? "under" : "OVER");
    engine::SceneManager::Reset();
    backend.Stop();
    std::filesystem::remove_all(dir);
    return 0;
}
