// The game. Without options it opens the Menu scene: the title, the log-in, then the main menu.
// `--open PAGE` signs in (the stored account, or a new guest) and opens a page of the menu;
// `--play practice:threeball:single` opens the window straight into a practice table, as the practice
// menu would; without a display (or with --headless) the frame loop runs headless for --frames frames and
// says what it did; `--screenshot FILE --frames N` draws N frames offscreen and saves the last (with
// --open: N frames after the page opened).
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <chrono>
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
#include "game/ads/ads.h"
#include "game/bot/bot_player.h"
#include "game/bot/sim_workers.h"
#include "game/core/catalogue.h"
#include "game/core/global.h"
#include "game/localization/localization_manager.h"
#include "game/match/data_mgr.h"
#include "game/match/game_manager.h"
#include "game/match/mission_info.h"
#include "game/match/mission_stage_data.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_controller.h"
#include "game/player/my_info.h"
#include "game/replay/replay_player.h"
#include "game/scenes/match_hud.h"
#include "game/scenes/match_screen.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/replay_scene.h"
#include "game/scenes/scripted_stroke.h"
#include "game/scenes/stage_editor.h"
#include "game/screens/menu_mgr.h"
#include "game/server/dev_sign_in.h"
#include "game/server/login_mgr.h"
#include "game/server/server_mgr.h"
#include "game/sound/global_sound.h"

namespace {

// The desktop window's last size, "WIDTHxHEIGHT".
constexpr const char* kWindowSizePref = "windowSize";

// "practice:threeball:single" and its three siblings, as the practice panel's four buttons set them.
std::optional<GameModeData> ParsePlay(const std::string& play, std::string& error) {
    std::vector<std::string> parts;
    std::stringstream in(play);
    for (std::string p; std::getline(in, p, ':');) parts.push_back(p);
    GameModeData mode;
    if (parts.size() == 2 && parts[0] == "mission") {
        // "mission:N": stage N (from 1) as the mission list would start it.
        int stage = 0;
        if (std::sscanf(parts[1].c_str(), "%d", &stage) != 1 || std::to_string(stage) != parts[1] ||
            stage < 1 || stage > catalogue::kMissionStages) {
            error = "--play mission:N takes a stage from 1 to " + std::to_string(catalogue::kMissionStages) +
                    ", not \"" + parts[1] + "\"";
            return std::nullopt;
        }
        if (StageReadResult r = LoadMissionStage(stage); !r.data) {
            error = "--play mission:" + parts[1] + ": " + r.error;
            return std::nullopt;
        }
        mode.iMenu = MenuMode::Mission;
        mode.iMode = GameMode::ThreeBall;
        mode.iType = GameType::Mission;
        mode.iStage = stage - 1;
        return mode;
    }
    // "practice:threeball:bot[:N]": double practice with the computer in seat 1, at level N (default 3).
    if (parts.size() >= 3 && parts[0] == "practice" && parts[2] == "bot") {
        int level = 3;
        if (parts.size() == 4 && (std::sscanf(parts[3].c_str(), "%d", &level) != 1 ||
                                  std::to_string(level) != parts[3] || level < 1 || level > 5)) {
            error = "--play practice:...:bot:N takes a level from 1 to 5, not \"" + parts[3] + "\"";
            return std::nullopt;
        }
        if (parts.size() > 4) {
            error = "--play practice:threeball|fourball:bot[:N], not \"" + play + "\"";
            return std::nullopt;
        }
        mode.iBotLevel = level;
        parts.resize(3);
        parts[2] = "double";
    }
    if (parts.size() != 3 || parts[0] != "practice") {
        error = "--play takes practice:threeball|fourball:single|double|fight|bot[:N] or mission:N, not \"" +
                play + "\"";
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
    else if (parts[2] == "fight")
        mode.iType = GameType::FightMode;  // a fight on one device: the skills without a second one
    else {
        error = "--play: practice is single, double or fight, not \"" + parts[2] + "\"";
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
    services->AddComponent<Ads>();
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

// Follows `--open PAGE`: the page counts as open once the menu showed it (the title at once), or as
// failed when the start-up sequence stopped; the reason is kept for the message.
class OpenWatch {
public:
    explicit OpenWatch(std::string page) : m_page(std::move(page)) {}
    bool active() const { return !m_page.empty(); }
    bool opened() const { return m_openedAt >= 0; }
    bool failed() const { return !m_reason.empty(); }
    const std::string& reason() const { return m_reason; }
    const std::string& page() const { return m_page; }
    int64_t FramesSinceOpened() const { return opened() ? engine::Time::frameCount() - m_openedAt : -1; }
    // Called after every frame: follows the log-in of the Menu scene now loaded.
    void Watch() {
        if (!active() || opened() || failed()) return;
        LoginMgr* login = LoginMgr::Instance;
        if (m_page == "title" && login) {
            m_openedAt = engine::Time::frameCount();
            return;
        }
        if (login == m_login) return;
        m_login = login;
        if (!login) return;
        login->evOnShowMenu.Subscribe([this] { m_openedAt = engine::Time::frameCount(); });
        login->evOnLoginFailed.Subscribe([this](const std::string& why) { m_reason = why; });
    }

private:
    std::string m_page;
    LoginMgr* m_login = nullptr;
    int64_t m_openedAt = -1;
    std::string m_reason;
};

// The first frame that drew the table after a menu button asked for it (--fps).
void ReportLoadTime() {
    if (!MenuMgr::s_goGameStarted || !GameManager::Instance || engine::SceneManager::GetSceneByName("Menu"))
        return;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                *MenuMgr::s_goGameStarted)
                          .count();
    MenuMgr::s_goGameStarted.reset();
    std::fprintf(stderr, "billiards: Game scene drawn %.0f ms after the menu's button\n", ms);
}

// --open with --screenshot: the game as in a window (hidden), the picture N frames after the page opened.
int RunOpenScreenshot(engine::Application& app, OpenWatch& watch, const std::string& path, int frames,
                      int width, int height, bool fps) {
    engine::RenderHostOptions options = engine::RenderHostOptions::Offscreen(width, height);
    options.showFrameTime = fps;
    std::string error;
    auto host = engine::RenderHost::Create(app, options, &error);
    if (!host) {
        std::fprintf(stderr, "billiards: no window for the screenshot: %s\n", error.c_str());
        return 1;
    }
    engine::SceneManager::LoadScene("Menu");
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (host->PumpEvents()) {
        app.Frame(1.0f / 60.0f);
        watch.Watch();
        if (watch.failed()) {
            std::fprintf(stderr, "billiards: cannot open %s: %s\n", watch.page().c_str(),
                         watch.reason().c_str());
            return 1;
        }
        if (watch.FramesSinceOpened() >= frames) break;
        if (std::chrono::steady_clock::now() > give_up) {
            std::fprintf(stderr, "billiards: cannot open %s: the sign-in did not finish within 60 s\n",
                         watch.page().c_str());
            return 1;
        }
    }
    if (!host->SaveScreenshot(path, &error)) {
        std::fprintf(stderr, "billiards: %s\n", error.c_str());
        return 1;
    }
    std::printf("billiards: %s opened, %s saved %d frames later (%dx%d, %.2f ms per frame to draw)\n",
                watch.page().c_str(), path.c_str(), frames, host->width(), host->height(),
                host->MeanRenderMs());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"billiards: a carom billiards game"};
    std::string server, realtime, play, screenshot, open;
    int frames = 60;
    bool headless = false, fps = false;
    std::string size = "1600x720";
    cli.add_option("--server", server, "game server base URL (http://host:port)");
    cli.add_option("--realtime", realtime, "realtime service HOST:PORT");
    cli.add_option("--play", play,
                   "open straight into a game: practice:threeball|fourball:single|double|fight|bot[:N] (N: "
                   "the computer's "
                   "level 1..5), or mission:N (stage N)");
    std::vector<std::string> strokeTexts;
    cli.add_option(
        "--stroke", strokeTexts,
        "with --play: play this stroke when the cue is ready, aim,power[,elevation,spinX,spinY,push] "
        "(degrees, 0..1); give it again for the next try");
    int adsCount = -1;
    cli.add_option("--ads-count", adsCount,
                   "with --play mission:N: the advert counter to start from (0 to 9)")
        ->check(CLI::Range(0, 9));
    cli.add_option(
        "--open", open,
        "sign in (the stored account, or a new guest) and open a page: title, menu, online, practice, "
        "missions, shop, rankings, profile, settings, replays");
    cli.add_option("--frames", frames, "frames to run headless, or to draw before a screenshot")
        ->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", screenshot, "draw --frames frames offscreen and save the last as PNG");
    CLI::Option* sizeOption = cli.add_option("--size", size, "window or screenshot size, WIDTHxHEIGHT");
    cli.add_flag("--headless", headless, "no window even when there is a display");
    cli.add_flag("--fps", fps, "frame time in the title bar and once a second on stderr");
    bool noBackend = false;
    cli.add_flag("--no-local-backend", noBackend,
                 "do not start the local game server and realtime service (without --server the game "
                 "then plays offline)");
    std::string mail, devSignIn;
    cli.add_option("--mail", mail,
                   "the local game server sends its code mails through this SMTP server (smtp://host:port); "
                   "by default it leaves them as files in the user data folder");
    cli.add_option(
           "--dev-signin", devSignIn,
           "test identity [NAME] (default \"player\") for the Google and Apple sign-ins; only honoured by a "
           "game server run with --dev, as the local one is")
        ->expected(0, 1);
    std::string replayFile;
    cli.add_option("--replay", replayFile,
                   "play a replay file back on the table: Space pauses, Right is the next stroke, Up and "
                   "Down change the speed");
    float replaySpeed = 1;
    cli.add_option("--speed", replaySpeed, "with --replay: the speed it starts at, 0.5, 1, 2 or 4")
        ->check(CLI::IsMember({0.5f, 1.0f, 2.0f, 4.0f}));
    float pauseAt = -1;
    cli.add_option("--pause-at", pauseAt, "with --replay: pause once this many seconds have played");
    bool stageEditor = false;
    cli.add_flag("--stage-editor", stageEditor,
                 "open the mission stage editor: drag the balls, save stage files, step through them");
    CLI11_PARSE(cli, argc, argv);
    if (!mail.empty() && mail.rfind("smtp://", 0) != 0 && mail.rfind("smtps://", 0) != 0) {
        std::fprintf(stderr, "billiards: --mail takes smtp://host:port or smtps://host:port, not \"%s\"\n",
                     mail.c_str());
        return 2;
    }
    if (cli.count("--dev-signin") > 0) DevSignIn::s_name = devSignIn.empty() ? "player" : devSignIn;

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

    if (stageEditor && (mode || !open.empty())) {
        std::fprintf(stderr,
                     "billiards: --stage-editor opens its own screen; give it without --play or --open\n");
        return 2;
    }
    if (!replayFile.empty() && (mode || !open.empty() || stageEditor)) {
        std::fprintf(stderr,
                     "billiards: --replay opens its own screen; give it without --play, --open or "
                     "--stage-editor\n");
        return 2;
    }
    if (!open.empty() && mode) {
        std::fprintf(stderr, "billiards: --open and --play choose different first screens; give one\n");
        return 2;
    }
    if (!open.empty() && !OpenMenuPage(open)) {
        std::fprintf(stderr, "billiards: --open takes one of");
        for (const std::string& p : MenuPages()) std::fprintf(stderr, " %s", p.c_str());
        std::fprintf(stderr, ", not \"%s\"\n", open.c_str());
        return 2;
    }
    OpenWatch watch(open);
    // A fresh device signs up as a guest on its own, so the page opens without the chooser (the title
    // page is the title screen itself, the chooser included).
    if (watch.active() && open != "title") LoginMgr::s_bAutoGuest = true;

    engine::Application app;
    // The realtime client is serviced at the start of every frame (online rooms of the Game scene).
    engine::net::Network::AttachTo(app);
    RegisterMenuScene();
    RegisterRefereeMatchScene();
    RegisterStageEditorScene();
    std::vector<StrokeSpec> strokes;
    for (const std::string& t : strokeTexts) {
        std::string error;
        auto st = ParseStroke(t, error);
        if (!st) {
            std::fprintf(stderr, "billiards: %s\n", error.c_str());
            return 2;
        }
        strokes.push_back(*st);
    }
    if (!strokes.empty() && !mode) {
        std::fprintf(stderr, "billiards: --stroke plays on a --play table\n");
        return 2;
    }
    // A file that cannot be played is named on screen and in the exit code, never a crash.
    const replay_file::Loaded replay =
        replayFile.empty() ? replay_file::Loaded{} : replay_file::Load(replayFile);
    if (!replayFile.empty()) {
        if (!replay.replay) std::fprintf(stderr, "billiards: %s\n", replay.error.c_str());
        RegisterReplayScene(replay);
    }
    const bool replaying = !replayFile.empty();
    const int replayRc = replaying && !replay.replay ? 1 : 0;
    if (replaying && replaySpeed != 1)
        app.onFrameEnd.Subscribe([replaySpeed, done = false]() mutable {
            if (done || !ReplayPlayer::Instance) return;
            ReplayPlayer::Instance->SetSpeed(replaySpeed);
            done = true;
        });
    if (replaying && pauseAt >= 0)
        app.onFrameEnd.Subscribe([pauseAt, done = false]() mutable {
            if (done || !ReplayPlayer::Instance || engine::Time::time() < pauseAt) return;
            ReplayPlayer::Instance->SetPaused(true);
            done = true;
        });
    const std::string first = replaying ? "Replay" : stageEditor ? "StageEditor" : mode ? "Game" : "Menu";
    if (mode) global::gameMode = *mode;
    StartServices();
    if (mode && mode->iMenu == MenuMode::Mission) {
        global::iMissionPlay = mode->iStage;
        if (adsCount >= 0) global::iAdCount = adsCount;
        // Straight onto a stage: the local progress, with the stage open when it is not yet.
        if (!MissionInfo::current) MissionInfo::current = std::make_unique<MissionInfo>();
        MissionInfo& info = *MissionInfo::current;
        if (info.GetStat(mode->iStage) == MissionStat::Lock)
            info.SetupMission(mode->iStage, MissionInfo::kFullEnergy);
        if (info.GetEnergy(mode->iStage) <= 0) info.ResetEnergy(mode->iStage);
    }
    StrokeQueue strokeQueue(app, strokes);
    // The computer's seat of double practice, whenever the practice panel or --play asks for it.
    BotPlayer bot(app, SimWorkers::Beside(std::filesystem::read_symlink("/proc/self/exe")));

    // A practice table needs no back end; the menu's pictures sign in through it.
    if (!screenshot.empty() && (mode || stageEditor || replaying)) {
        const int rc = engine::RunScreenshot(screenshot, frames, width, height, first, fps);
        return rc != 0 ? rc : replayRc;
    }

    // One command gives the whole game: without --server the game server and the realtime service run
    // inside this process on loopback, their data in the user data folder.
    EmbeddedBackend backend;
    if (server.empty() && !noBackend && !stageEditor) {
        EmbeddedBackend::Options options;
        options.dataDir = engine::Prefs::UserDataDir() / "server";
        options.mail = mail;
        if (backend.Start(options)) {
            if (mail.empty()) LoginMgr::s_outboxDir = EmbeddedBackend::OutboxDir(options.dataDir).string();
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

    if (fps) app.onRender.Subscribe([] { ReportLoadTime(); });
    if (!screenshot.empty() && watch.active())
        return RunOpenScreenshot(app, watch, screenshot, frames, width, height, fps);
    if (!screenshot.empty()) return engine::RunScreenshot(screenshot, frames, width, height, first, fps);

    std::unique_ptr<engine::RenderHost> host;
    std::string why = headless ? "--headless" : "no display";
    if (!headless && HasDisplay()) {
        engine::RenderHostOptions options;
        options.window.width = width;
        options.window.height = height;
        // Without --size the window opens at the size it was left at.
        int kept_w = 0, kept_h = 0;
        if (sizeOption->count() == 0 &&
            std::sscanf(engine::Prefs::GetString(kWindowSizePref).c_str(), "%dx%d", &kept_w, &kept_h) == 2 &&
            kept_w >= 320 && kept_h >= 240 && kept_w <= 16384 && kept_h <= 16384) {
            options.window.width = kept_w;
            options.window.height = kept_h;
        }
        options.showFrameTime = fps;
        host = engine::RenderHost::Create(app, options, &why);
    }
    if (!host) {
        std::printf("billiards: no window (%s), running %d frames headless\n", why.c_str(), frames);
        engine::Input::AttachTo(app);
        engine::SceneManager::LoadScene(first);
        if (watch.active()) {
            // --open headless: sign in, open the page, then run --frames frames on it.
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!watch.failed() && watch.FramesSinceOpened() < frames && !app.quitRequested() &&
                   std::chrono::steady_clock::now() < give_up) {
                app.Frame(1.0f / 60.0f);
                watch.Watch();
            }
            if (!watch.opened() || watch.failed()) {
                std::fprintf(
                    stderr, "billiards: cannot open %s: %s\n", open.c_str(),
                    watch.failed() ? watch.reason().c_str() : "the sign-in did not finish within 60 s");
                return 1;
            }
            std::printf("billiards: %s opened\n", open.c_str());
        } else {
            app.RunFrames(frames);
        }
        PrintHeadlessSummary();
        if (replaying && ReplayPlayer::Instance)
            std::printf("replay: stroke %d of %d%s, balls %s\n", ReplayPlayer::Instance->Stroke() + 1,
                        ReplayPlayer::Instance->StrokeCount(),
                        ReplayPlayer::Instance->Finished() ? ", ended" : "",
                        ReplayPlayer::Instance->BallsText().c_str());
        if (replayRc != 0) return replayRc;
        if (bot.Searches() > 0)
            std::printf("bot: %d searches, %d strokes, longest frame in the bot %.3f ms\n", bot.Searches(),
                        bot.Strokes(), bot.LongestFrameMs());
        return 0;
    }
    engine::SceneManager::LoadScene(first);
    app.targetFrameRate = 60;
    while (host->PumpEvents() && !app.quitRequested()) {
        app.Frame(host->FrameDelta());
        watch.Watch();
        if (watch.failed()) {
            std::fprintf(stderr, "billiards: cannot open %s: %s\n", open.c_str(), watch.reason().c_str());
            return 1;
        }
    }
    // In screen points, as the window is created: a high-density display must not double it each run.
    int points_w = 0, points_h = 0;
    host->window().Size(points_w, points_h);
    if (points_w > 0 && points_h > 0) {
        engine::Prefs::SetString(kWindowSizePref, std::to_string(points_w) + "x" + std::to_string(points_h));
        engine::Prefs::Save();
    }
    return 0;
}
