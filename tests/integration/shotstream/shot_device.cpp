// One device of an online match, headless: the real Game scene (table, balls, cue rig, match
// controller) put online on a realtime client. Seat 0 creates the room, seat 1 joins it; whoever has
// the turn plays the next stroke of the list, the other replays it from the shot stream. Each device
// prints what it saw, one line per event, for the test to compare:
//
//   lineup a b c
//   turn k=<shots so far> seat=<turn seat> handover=<0|1>
//   shot k=<n> seat=<s>                            (or: timeout k=<n> seat=<s>)
//   end k=<n> change=<0|1> contacts=<codes> kisses=<n> balls=<x,z;...> sizes=<s,...> cue=<x,z,yaw,slide>
//       fx=<broken ball or -1>,<jet fired 0|1>,<blade out 0|1>   (the skills' effects seen while the balls
//       ran)
//   verdict k=<n> change=<0|1> success=<n> score=<seat 0>,<seat 1> clock=<s> over=<0|1> sizes=<s,...>
//   left k=<shots so far> replaying=<0|1>          (the other device left the room)
//   done clock=<s> refused=<cue>,<manager> dropped=<n> sent=<records> bytes=<n> seconds=<game time>
//        aiming_bps=<n> running_bps=<n>               (this device's stream while it has the turn)
//
//   shotstream_device --port P --seat 0|1 --mode three|four --strokes "[sN:]aim,power[,spinx,spiny];t;..."
//                     [--speed 4] [--die-after-shot N]
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/net/network_view.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/multiplayer/online_link.h"
#include "game/physics/ball_crash.h"
#include "game/physics/cue_controller.h"
#include "game/physics/cue_data_info.h"
#include "game/physics/follow_jetpack.h"
#include "game/physics/move_blade.h"
#include "game/scenes/match_screen.h"

using Clock = std::chrono::steady_clock;

namespace {

struct StrokeSpec {
    float aim = 0, power = 0.5f, spinX = 0, spinY = 0;
    bool timeOut = false;  // "t": the turn player lets the shot clock run out instead
    int skill = -1;        // "sN:" before the stroke: arm skill N first
};

std::vector<StrokeSpec> ParseStrokes(const std::string& text) {
    std::vector<StrokeSpec> out;
    std::stringstream all(text);
    std::string one;
    while (std::getline(all, one, ';')) {
        if (one.empty()) continue;
        StrokeSpec s;
        if (one == "t") {
            s.timeOut = true;
            out.push_back(s);
            continue;
        }
        if (one.size() > 3 && one[0] == 's' && one[2] == ':') {
            s.skill = one[1] - '0';
            one = one.substr(3);
        }
        if (std::sscanf(one.c_str(), "%f,%f,%f,%f", &s.aim, &s.power, &s.spinX, &s.spinY) < 2) {
            std::fprintf(stderr, "bad stroke \"%s\"\n", one.c_str());
            std::exit(2);
        }
        out.push_back(s);
    }
    return out;
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Balls(GameManager& gm) {
    std::string s;
    char buf[64];
    for (int i = 0; i < gm.BallsInPlay(); ++i) {
        const engine::Vector3 p = gm.Ball(i)->Position();
        std::snprintf(buf, sizeof buf, "%s%.5f,%.5f", i ? ";" : "", p.x, p.z);
        s += buf;
    }
    return s;
}

// Each ball's scale (the grow skill changes it).
std::string Sizes(GameManager& gm) {
    std::string s;
    char buf[32];
    for (int i = 0; i < gm.BallsInPlay(); ++i) {
        std::snprintf(buf, sizeof buf, "%s%.3f", i ? "," : "",
                      gm.Ball(i)->Object().transform().localScale().x);
        s += buf;
    }
    return s;
}

// The rig's pivot and its stick's slide, as the records carry them.
std::string Cue(CueController& cue) {
    const engine::Vector3 p = cue.transform().localPosition();
    const engine::Vector3 q = cue.transform().localEulerAngles();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.5f,%.5f,%.5f,%.5f", p.x, p.z, std::fmod(q.y + 360, 360.0f),
                  cue.CueSlider ? cue.CueSlider->localPosition().z : 0);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0, seat = -1, dieAfter = -1;
    float speed = 4;
    std::string mode = "four", strokesText;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--port")
            port = std::stoi(v);
        else if (k == "--seat")
            seat = std::stoi(v);
        else if (k == "--mode")
            mode = v;
        else if (k == "--strokes")
            strokesText = v;
        else if (k == "--speed")
            speed = std::stof(v);
        else if (k == "--die-after-shot")
            dieAfter = std::stoi(v);
    }
    if (port <= 0 || (seat != 0 && seat != 1) || (mode != "three" && mode != "four")) {
        std::fprintf(stderr, "usage: %s --port P --seat 0|1 --mode three|four --strokes LIST\n", argv[0]);
        return 2;
    }
    const std::vector<StrokeSpec> strokes = ParseStrokes(strokesText);
    spdlog::set_level(spdlog::level::err);
    const auto dir = std::filesystem::temp_directory_path() /
                     ("shot-device-" + std::to_string(getpid()) + "-" + std::to_string(seat));
    std::filesystem::create_directories(dir);
    engine::Prefs::SetPath(dir / "prefs.json");

    engine::Application app;
    global::Reset();
    CueDataInfo::Reset();
    global::gameMode.iMenu = MenuMode::Multi;
    global::gameMode.iMode = mode == "four" ? GameMode::FourBall : GameMode::ThreeBall;
    global::gameMode.iType = GameType::FightMode;
    global::gameMode.bWaitingPractice = false;
    global::iMyIndex = seat;

    engine::net::NetClient& client = engine::net::Network::Client();
    engine::net::Network::AttachTo(app);
    client.Regions().Set("local", {"127.0.0.1", static_cast<uint16_t>(port)});
    engine::net::ConnectSettings settings;
    settings.appVersion =
        "Mode-Multi-1-" + std::string(mode == "four" ? "FourBall" : "ThreeBall") + "-FightMode-0";

    const auto deadline = Clock::now() + std::chrono::seconds(150);
    auto serviceUntil = [&](const std::function<bool()>& done) {
        while (!done()) {
            if (Clock::now() > deadline) {
                Say("timeout");
                std::exit(3);
            }
            client.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };

    // The scene and the link first: the other device's calls may come as soon as the room is shared.
    RegisterMatchScene({.visuals = false});
    engine::SceneManager::LoadScene("Game");
    app.RunFrames(2);
    GameManager* gm = GameManager::Instance;
    CueController* cue = CueController::Instance;
    if (!gm || !cue) {
        Say("no scene");
        return 3;
    }
    cue->MakeCue(0, 0);
    cue->MakeCue(0, 1);
    OnlineLink* link = OnlineLink::Attach(*gm, client, seat, {0, 0});

    // The skills' effects seen while this shot's balls ran.
    struct Effects {
        int broken = -1;
        bool jet = false, blade = false;
    } fx;
    int shotsEnded = 0, turnsSeen = 0;
    bool lineUp = false, finished = false;
    double turnStartedAt = -1;
    link->onLineUp.Subscribe([&](int a, int b, int c) {
        lineUp = true;
        Say("lineup " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    });
    link->onTurnStarted.Subscribe([&](int turnSeat, bool handOver) {
        ++turnsSeen;
        fx = {};  // the last shot's end-of-stroke checks are done by now
        turnStartedAt = engine::Time::timeAsDouble();
        Say("turn k=" + std::to_string(shotsEnded) + " seat=" + std::to_string(turnSeat) +
            " handover=" + std::to_string(handOver));
    });
    link->onShotEnded.Subscribe([&](bool change) {
        std::string codes;
        for (const auto& c : gm->m_contactLog) codes += (codes.empty() ? "" : ",") + std::to_string(c.code);
        Say("end k=" + std::to_string(shotsEnded) + " change=" + std::to_string(change) +
            " contacts=" + codes + " kisses=" + std::to_string(gm->iHitBallTotal) + " balls=" + Balls(*gm) +
            " sizes=" + Sizes(*gm) + " cue=" + Cue(*cue) + " fx=" + std::to_string(fx.broken) + "," +
            std::to_string(fx.jet) + "," + std::to_string(fx.blade));
    });
    // The watcher arms the shooter's skill from the stream; both devices say what was armed.
    link->onReplaySkill.Subscribe([&](int) {
        Say("skill k=" + std::to_string(shotsEnded) + " armed=" + std::to_string(gm->m_bSkill) +
            " n=" + std::to_string(gm->m_iSKillIndex));
    });
    link->onOpponentLeft.Subscribe([&] {
        Say("left k=" + std::to_string(shotsEnded) +
            " replaying=" + std::to_string(link->Recorder().StartSaveOn()));
        finished = true;
    });
    gm->OnEndTurn.Subscribe([&] {
        Say("verdict k=" + std::to_string(shotsEnded) + " change=" + std::to_string(gm->m_bTurnChange) +
            " success=" + std::to_string(gm->m_verdict.success) +
            " score=" + std::to_string(global::score[0].iScore) + "," +
            std::to_string(global::score[1].iScore) + " clock=" + std::to_string(gm->m_iTimeCount) +
            " over=" + std::to_string(gm->m_bGameOver) + " sizes=" + Sizes(*gm));
        ++shotsEnded;
        if (shotsEnded >= static_cast<int>(strokes.size())) finished = true;
    });

    if (!client.Connect(settings)) return 3;
    serviceUntil([&] { return client.IsConnected(); });
    if (seat == 0) {
        client.CreateRoom({});
        serviceUntil([&] { return client.InRoom() && client.Room().players.size() == 2; });
    } else {
        // Seat 0 may not have made the room yet: ask again now and then.
        auto nextTry = Clock::now();
        serviceUntil([&] {
            if (client.InRoom()) return true;
            if (client.State() == engine::net::ClientState::Connected && Clock::now() >= nextTry) {
                client.JoinRandomRoom();
                nextTry = Clock::now() + std::chrono::milliseconds(100);
            }
            return false;
        });
        serviceUntil([&] { return client.Room().players.size() == 2; });
    }
    const auto& players = client.Room().players;
    link->SetSeatActor(0, players[0]);
    link->SetSeatActor(1, players[1]);

    // The ready hand-shake, as the match start makes it: seat 0 draws the line-up and keeps the clock.
    if (seat == 0) {
        gm->MultiSetupBallPos();
        gm->TakeMasterClient(players[0]);
    } else if (global::gameMode.iMode == GameMode::ThreeBall) {
        serviceUntil([&] { return lineUp; });
    }
    gm->SettingGame();
    gm->m_iTimeCount = 0;

    const double playStart = engine::Time::timeAsDouble();
    double streamed[2] = {}, streamedFor[2] = {};  // bytes and game seconds: [0] aiming, [1] running
    int shotsMade = 0, shotFor = -1;  // strokes this device made; the shot number of the last one
    int armedFor = -1;                // the shot number whose skill was armed
    const auto start = Clock::now();
    int64_t frames = 0;
    Clock::time_point finishedAt{};
    while (true) {
        // What this device streams while it has the turn, split into aiming and the balls running.
        const bool running = gm->bRunningBall;
        const bool shooting = gm->CheckMultiMyTrun() && link->Recorder().StartSaveOn();
        const int64_t sentBefore = link->BytesSent();
        const double before = engine::Time::timeAsDouble();
        app.Frame(1.0f / 60.0f);
        ++frames;
        if (gm->bRunningBall) {
            if (BallCrash* crash = BallCrash::Instance; crash && crash->m_bRun) fx.broken = crash->m_iType;
            fx.jet |= FollowJetpack::Instance && FollowJetpack::Instance->Firing();
            fx.blade |= MoveBlade::Instance && MoveBlade::Instance->m_bRun;
        }
        if (shooting) {
            streamed[running] += double(link->BytesSent() - sentBefore);
            streamedFor[running] += engine::Time::timeAsDouble() - before;
        }
        if (Clock::now() > deadline) {
            Say("timeout");
            return 3;
        }
        // Paced at `speed` times real time, so the stream meets a real network.
        const auto due = start + std::chrono::microseconds(static_cast<int64_t>(frames * 1e6 / 60 / speed));
        std::this_thread::sleep_until(due);

        if (finished) {
            if (finishedAt == Clock::time_point{}) finishedAt = Clock::now();
            // Long enough for the last answer to leave and the other side to finish.
            if (Clock::now() - finishedAt > std::chrono::milliseconds(1500)) break;
            continue;
        }
        const bool myTurn = gm->CheckMultiMyTrun() && link->IsMine() && gm->IsEnableCue();
        if (!myTurn || shotFor == shotsEnded || shotsEnded >= static_cast<int>(strokes.size())) continue;
        // Aim a little first: the watcher sees the cue move before the stroke.
        if (engine::Time::timeAsDouble() - turnStartedAt < 0.8) continue;
        const StrokeSpec& s = strokes[static_cast<size_t>(shotsEnded)];
        if (s.timeOut) {
            Say("timeout k=" + std::to_string(shotsEnded) + " seat=" + std::to_string(seat));
            gm->Timeout();
            shotFor = shotsEnded;
            continue;
        }
        // The skill first, as a player picks it before drawing the stroke; the grow skill holds the cue
        // until the balls have grown and the cue is aimed anew.
        if (s.skill >= 0 && armedFor != shotsEnded) {
            gm->OnClickSkill(s.skill);
            armedFor = shotsEnded;
            Say("skill k=" + std::to_string(shotsEnded) + " armed=" + std::to_string(gm->m_bSkill) +
                " n=" + std::to_string(gm->m_iSKillIndex));
            continue;
        }
        const float a = s.aim * engine::Mathf::Deg2Rad;
        cue->CurrentAngle = std::atan2(-std::cos(a), -std::sin(a)) * engine::Mathf::Rad2Deg;
        cue->SensitiveMove(0);
        cue->SetCueSpin(s.spinX, s.spinY);
        cue->CueMove(s.power);
        Say("shot k=" + std::to_string(shotsEnded) + " seat=" + std::to_string(seat));
        cue->Shot();
        shotFor = shotsEnded;
        ++shotsMade;
        if (dieAfter >= 0 && shotsMade > dieAfter) {
            // Gone mid-shot: the balls run for a moment, then the process is killed outright.
            app.RunFrames(20);
            std::_Exit(9);
        }
    }
    const double played = engine::Time::timeAsDouble() - playStart;
    Say("done clock=" + std::to_string(gm->m_iTimeCount) +
        " refused=" + std::to_string(link->Cue().Refused()) + "," +
        std::to_string(link->Manager().Refused()) + " dropped=" + std::to_string(link->Recorder().Dropped()) +
        " sent=" + std::to_string(link->RecordsSent()) + " bytes=" + std::to_string(link->BytesSent()) +
        " seconds=" + std::to_string(played) +
        " aiming_bps=" + std::to_string(streamedFor[0] > 0 ? int(streamed[0] / streamedFor[0]) : 0) +
        " running_bps=" + std::to_string(streamedFor[1] > 0 ? int(streamed[1] / streamedFor[1]) : 0));
    std::filesystem::remove_all(dir);
    engine::SceneManager::Reset();  // the link lets go of the client before the client goes
    client.Disconnect();
    for (int i = 0; i < 50; ++i) {
        client.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}
