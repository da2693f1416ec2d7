// One player's game, headless, for the online tests: the real Menu and Game scenes against a given game
// server and realtime service. It signs up as a guest through the title screen, then takes commands on
// stdin and reports what the player would see on stdout, one line each:
//
//   play I R          the online menu: rule row I (0..3), then room card R (the menu's own checks)
//   enter I R         the same choice straight into the Game scene (no level or chip check)
//   target N          every room's target score on this device becomes N (before play: short matches)
//   stroke AIM,POWER[,SPINX,SPINY]   the turn player's stroke: aim in degrees (0 = +x), power 0..1
//   balls             where the balls stand now;  stream   what this device's shot stream sent
//   hold              both seats' shot clocks stop here until the next turn (the test is choosing)
//   score N | innings N   stand-ins where a test needs a state without playing to it
//   gameover L        the match ends with seat L the loser (as the referee ends it on both devices)
//   exit              the waiting panel's exit button;  leave   the table's exit (back to the menu)
//   practice | cancel | emoticon N | rematch | chips | refresh (the server's balance) | screenshot FILE
//   replay FILE       the match so far as this device kept it, written as a replay file
//   quit
//
//   account idx=.. chips=..   status TEXT   waiting   practising type=T   seat N   panel S NAME
//   started type=T   staked   chipsfly S N
//   exitbutton   emoticon S N   results loser=.. reward=.. exp=..   rematchasked S   message TEXT
//   turn N timeouts=T   menu   chips N   myturn N (this device may strike, N-th turn of the match)
//   end change=C contacts=CODES balls=x,z;...   (a shot's end reached this device)
//   verdict change=C success=S score=A,B over=O   (the referee's verdict after each shot)
//   points A,B (the seats' scores when they change)   balls x,z;...
//   stream records=N bytes=N started=T ended=T seconds=T (game time at the match start, at the
//                     results and now)
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/math.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/net/network_view.h"
#include "engine/net/region_table.h"
#include "engine/render/render_host.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/localization/game_text_msg.h"
#include "game/localization/localization_manager.h"
#include "game/match/data_mgr.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"
#include "game/match/time_limit.h"
#include "game/multiplayer/online_link.h"
#include "game/online/emo_item.h"
#include "game/online/launcher_dangu.h"
#include "game/online/multi_match_flow.h"
#include "game/online/multi_player.h"
#include "game/online/multi_popup.h"
#include "game/physics/cue_controller.h"
#include "game/player/my_info.h"
#include "game/replay/match_tape.h"
#include "game/scenes/match_hud.h"
#include "game/scenes/menu_scene.h"
#include "game/screens/game_over.h"
#include "game/screens/menu_mgr.h"
#include "game/server/login_mgr.h"
#include "game/server/server_mgr.h"
#include "game/sound/global_sound.h"

namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Lines of stdin without blocking the frame loop.
bool ReadLine(std::string& buffer, std::string& line) {
    pollfd p{0, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
        char c;
        if (::read(0, &c, 1) != 1) return false;
        if (c == '\n') {
            line = buffer;
            buffer.clear();
            return true;
        }
        buffer += c;
    }
    return false;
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

OnlineLink* LinkOf(GameManager* gm) {
    return gm ? gm->gameObject().GetComponent<OnlineLink>() : nullptr;
}

double g_turnStartedAt = 1e30;
double g_matchStartedAt = 0;  // game time when both seats' players were there
double g_matchEndedAt = 0;    // and when the results showed

// This device has the turn, holds the cue and the balls stand still; it has aimed a moment, so the
// other device sees the cue move before the stroke.
bool MayStrike(GameManager* gm) {
    OnlineLink* link = LinkOf(gm);
    return gm && link && !gm->m_bGameOver && gm->CheckMultiMyTrun() && link->IsMine() && gm->IsEnableCue() &&
           CueController::Instance && engine::Time::timeAsDouble() - g_turnStartedAt >= 0.8;
}

// Each shot's end and verdict as this device saw them, for the test to hold against the other's.
void FollowShots(GameManager& gm) {
    GameManager* g = &gm;
    if (OnlineLink* link = LinkOf(g)) {
        link->onTurnStarted.Subscribe([](int, bool) { g_turnStartedAt = engine::Time::timeAsDouble(); });
        link->onShotEnded.Subscribe([g](bool change) {
            std::string codes;
            for (const auto& c : g->m_contactLog)
                codes += (codes.empty() ? "" : ",") + std::to_string(c.code);
            Say("end change=" + std::to_string(change) + " contacts=" + codes + " balls=" + Balls(*g));
        });
    }
    g->OnEndTurn.Subscribe([g] {
        if (!g->m_multiPanel || g->m_multiPanel->activeSelf() || global::gameMode.bWaitingPractice) return;
        Say("verdict change=" + std::to_string(g->m_bTurnChange) + " success=" +
            std::to_string(g->m_verdict.success) + " score=" + std::to_string(global::score[0].iScore) + "," +
            std::to_string(global::score[1].iScore) + " over=" + std::to_string(g->m_bGameOver));
    });
}

// What the player sees, reported once each time it changes.
class Watcher {
public:
    void Poll() {
        if (GameManager* g = GameManager::Instance; g != m_followed) {
            m_followed = g;
            if (g) FollowShots(*g);
        }
        const bool menu = engine::SceneManager::GetSceneByName("Menu") && MenuMgr::Instance &&
                          MenuMgr::Instance->m_MenuPanel && MenuMgr::Instance->m_MenuPanel->activeSelf();
        Report("menu", menu ? "menu" : "");
        LauncherDangu* l = LauncherDangu::Instance;
        Report("status", l && l->m_txtMsg ? "status " + l->m_txtMsg->text : "");
        MultiPopup* popup = MultiPopup::Instance;
        Report("exit", popup && popup->m_btn[2] && popup->m_btn[2]->activeInHierarchy() ? "exitbutton" : "");
        Report("waiting", popup && popup->m_txt && popup->Animating() ? "waiting" : "");
        Report("practice", global::gameMode.bWaitingPractice
                               ? "practising type=" + std::to_string(global::gameMode.iType)
                               : "");
        MultiMatchFlow* flow = MultiMatchFlow::Instance;
        GameManager* gm = GameManager::Instance;
        const int me = global::iMyIndex;
        Report("seat", flow && l && l->isConnecting && flow->m_player[static_cast<size_t>(me & 1)]
                           ? "seat " + std::to_string(me)
                           : "");
        for (int s = 0; s < 2; ++s) {
            MultiPlayer* p = flow ? flow->m_multiPlayer[static_cast<size_t>(s)] : nullptr;
            Report(
                "panel" + std::to_string(s),
                p && gm && gm->Panel(s) ? "panel " + std::to_string(s) + " " + gm->Panel(s)->m_strName : "");
        }
        MultiPlayer* mine = flow ? flow->m_multiPlayer[static_cast<size_t>(me & 1)] : nullptr;
        Report("started", flow && gm && flow->m_multiPlayer[0] && flow->m_multiPlayer[1] &&
                                  gm->m_multiPanel && !gm->m_multiPanel->activeSelf() &&
                                  !global::gameMode.bWaitingPractice
                              ? "started type=" + std::to_string(global::gameMode.iType)
                              : "");
        Report("staked", mine && mine->m_bBetChip ? "staked" : "");
        for (int s = 0; s < 2; ++s)
            Report("chips" + std::to_string(s),
                   flow && flow->m_iChipsShown[static_cast<size_t>(s)] > 0
                       ? "chipsfly " + std::to_string(s) + " " +
                             std::to_string(flow->m_iChipsShown[static_cast<size_t>(s)])
                       : "");
        for (int s = 0; s < 2; ++s)
            Report("rematch" + std::to_string(s), gm && gm->m_bRematchMulti[static_cast<size_t>(s)]
                                                      ? "rematchasked " + std::to_string(s)
                                                      : "");
        const bool playing = gm && flow && flow->m_multiPlayer[0] && flow->m_multiPlayer[1];
        if (playing && g_matchStartedAt == 0) g_matchStartedAt = engine::Time::timeAsDouble();
        Report("points", playing && (global::score[0].iScore || global::score[1].iScore)
                             ? "points " + std::to_string(global::score[0].iScore) + "," +
                                   std::to_string(global::score[1].iScore)
                             : "");
        Report("myturn", MayStrike(gm) ? "myturn " + std::to_string(gm->m_iTurnsStarted) : "");
        Report("turn", gm && flow && flow->m_multiPlayer[0] && flow->m_multiPlayer[1]
                           ? "turn " + std::to_string(gm->m_iTurnIndex) +
                                 " timeouts=" + std::to_string(gm->m_iTimeOuts)
                           : "");
        GameOver* over = GameOver::Instance;
        if (over && over->IsShowing() && g_matchEndedAt == 0) g_matchEndedAt = engine::Time::timeAsDouble();
        Report("results", over && over->IsShowing() && gm
                              ? "results loser=" + std::to_string(gm->m_iLoserIndex) + " reward=" +
                                    std::to_string(over->m_iReward) + " exp=" + std::to_string(over->m_iExp) +
                                    " reports=" + std::to_string(over->m_iReports)
                              : "");
        for (int s = 0; s < 2; ++s) {
            PlayerInfo* panel = gm ? gm->Panel(s) : nullptr;
            EmoItem* emo = panel ? panel->gameObject().GetComponentInChildren<EmoItem>(true) : nullptr;
            Report("emo" + std::to_string(s),
                   emo && emo->BubbleVisible()
                       ? "emoticon " + std::to_string(s) + " " + std::to_string(emo->m_iShown)
                       : "");
        }
    }

private:
    void Report(const std::string& key, const std::string& line) {
        std::string& last = m_last[key];
        if (line == last) return;
        last = line;
        if (!line.empty()) Say(line);
    }
    std::map<std::string, std::string> m_last;
    GameManager* m_followed = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    std::string server, realtime, render;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--server")
            server = v;
        else if (k == "--realtime")
            realtime = v;
        else if (k == "--render")
            render = v;
    }
    auto address = engine::net::ParseServerAddress(realtime);
    if (server.empty() || !address) {
        std::fprintf(stderr, "online_client --server URL --realtime HOST:PORT [--render WxH]\n");
        return 2;
    }
    const auto dir = std::filesystem::temp_directory_path() / ("online-client-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Prefs::SetPath(dir / "prefs.json");
    ServerMgr::SetHostUrl(server);

    engine::Application app;
    std::unique_ptr<engine::RenderHost> host;
    int w = 0, h = 0;
    if (!render.empty() && std::sscanf(render.c_str(), "%dx%d", &w, &h) == 2) {
        std::string error;
        host = engine::RenderHost::Create(app, engine::RenderHostOptions::Offscreen(w, h), &error);
        if (!host) std::fprintf(stderr, "online_client: no offscreen view: %s\n", error.c_str());
    }
    if (!host) engine::Input::AttachTo(app);
    engine::net::Network::AttachTo(app);
    engine::net::Network::Client().Regions().Set(engine::net::RegionTable::kLocalRegion, *address);

    engine::GameObject* services = engine::GameObject::Create("Services");
    services->AddComponent<DataMgr>();
    services->AddComponent<LocalizationManager>();
    services->AddComponent<GlobalSound>();
    services->AddComponent<ServerMgr>();
    LoginMgr::s_bAutoGuest = true;
    RegisterMenuScene();
    RegisterRefereeMatchScene();
    engine::SceneManager::LoadScene("Menu");

    GameTextMsg::OnShowMsg.Subscribe([](const std::string& text) { Say("message " + text); });
    Watcher watch;
    std::string buffer, line;
    bool signedIn = false;
    for (;;) {
        if (host) host->PumpEvents();
        // Drawn frames take their real time; headless ones are 1/60 s each, a little faster than real.
        app.Frame(host ? host->FrameDelta() : 1.0f / 60.0f);
        if (!host) std::this_thread::sleep_for(std::chrono::milliseconds(4));
        if (!signedIn && MenuMgr::Instance && MyInfo::current && ServerMgr::Instance &&
            ServerMgr::Instance->m_login.idx > 0 && ServerMgr::Instance->InFlight() == 0 &&
            MenuMgr::Instance->m_MenuPanel && MenuMgr::Instance->m_MenuPanel->activeSelf()) {
            signedIn = true;
            Say("account idx=" + std::to_string(ServerMgr::Instance->m_login.idx) +
                " chips=" + std::to_string(MyInfo::current->GetChip()));
        }
        if (signedIn) watch.Poll();
        if (!ReadLine(buffer, line)) continue;
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        GameManager* gm = GameManager::Instance;
        MultiMatchFlow* flow = MultiMatchFlow::Instance;
        if (cmd == "quit") break;
        if (cmd == "play" || cmd == "enter") {
            int row = 0, room = 0;
            in >> row >> room;
            MenuMgr* menu = MenuMgr::Instance;
            if (!menu) {
                Say("error not in the menu");
                continue;
            }
            menu->ClickTopMenu(MenuMode::Multi);
            menu->ClickSubMenu(row);
            // "enter": past the card's level and chip checks (they are the menu's, on this device).
            MyInfo& me = *MyInfo::current;
            const tag_myInfo kept = me.Info;
            if (cmd == "enter")
                me.Info.iLevel = 99, me.Info.iChip = std::max<int64_t>(me.Info.iChip, 1000000);
            menu->ClickSubMenuSelect(room);
            me.Info.iLevel = kept.iLevel;
            me.Info.iChip = kept.iChip;
        } else if (cmd == "target") {
            int n = 0;
            in >> n;
            for (auto& row : global::roomdata)
                for (RoomData& r : row) r.iLimitScore = n;
        } else if (cmd == "replay") {
            std::string path, error;
            in >> path;
            MatchTape* tape = MatchTape::Instance;
            if (!tape || !replay_file::Save(path, tape->Tape(), error)) {
                Say("error replay " + (tape ? error : std::string("no match")));
                continue;
            }
            Say("replay strokes=" + std::to_string(tape->Strokes()));
        } else if (cmd == "stroke") {
            std::string spec;
            in >> spec;
            float aim = 0, power = 0, spinX = 0, spinY = 0;
            if (std::sscanf(spec.c_str(), "%f,%f,%f,%f", &aim, &power, &spinX, &spinY) < 2 || power <= 0 ||
                power > 1) {
                Say("error bad stroke " + spec);
                continue;
            }
            if (!MayStrike(gm)) {
                Say("error not this device's stroke");
                continue;
            }
            // The player's drag, as the cue takes it: the rig turns to the aim, the spin lever and
            // the pull are set, then the stroke.
            CueController* cue = CueController::Instance;
            const float a = aim * engine::Mathf::Deg2Rad;
            cue->CurrentAngle = std::atan2(-std::cos(a), -std::sin(a)) * engine::Mathf::Rad2Deg;
            cue->SensitiveMove(0);
            cue->SetCueSpin(spinX, spinY);
            cue->CueMove(power);
            cue->Shot();
        } else if (cmd == "hold" && gm) {
            for (int seat = 0; seat < 2; ++seat)
                if (PlayerInfo* p = gm->Panel(seat); p && p->m_TimeLimit) p->m_TimeLimit->StopTime();
        } else if (cmd == "balls" && gm) {
            Say("balls " + Balls(*gm));
        } else if (cmd == "stream" && LinkOf(gm)) {
            OnlineLink* link = LinkOf(gm);
            Say("stream records=" + std::to_string(link->RecordsSent()) +
                " bytes=" + std::to_string(link->BytesSent()) +
                " started=" + std::to_string(g_matchStartedAt) + " ended=" + std::to_string(g_matchEndedAt) +
                " seconds=" + std::to_string(engine::Time::timeAsDouble()));
        } else if (cmd == "score" && gm) {
            int n = 0;
            in >> n;
            global::score[static_cast<size_t>(global::iMyIndex & 1)].iScore = n;
            if (PlayerInfo* p = gm->Panel(global::iMyIndex)) p->m_iScore = n;
        } else if (cmd == "gameover" && gm) {
            // The referee's end of the match, as both devices reach it after the last stroke.
            int loser = 0;
            in >> loser;
            gm->GameOver(loser);
        } else if (cmd == "innings") {
            in >> global::iInning;
        } else if (cmd == "exit" && flow) {
            flow->OnClickMultiOK();
        } else if (cmd == "leave" && gm) {
            gm->OnClickExit();
        } else if (cmd == "practice" && flow) {
            flow->MultiPracticeGame();
        } else if (cmd == "cancel" && LauncherDangu::Instance) {
            LauncherDangu::Instance->ClickCancel();
        } else if (cmd == "emoticon" && flow) {
            int n = 0;
            in >> n;
            flow->ClickEmoticon(n);
        } else if (cmd == "rematch" && GameOver::Instance) {
            GameOver::Instance->OnClickRematch();
        } else if (cmd == "refresh" && ServerMgr::Instance) {
            ServerMgr::Instance->RefreshChip([](int r) {
                if (r == 1 && MyInfo::current) Say("chips " + std::to_string(MyInfo::current->GetChip()));
            });
        } else if (cmd == "chips" && MyInfo::current) {
            Say("chips " + std::to_string(MyInfo::current->GetChip()));
        } else if (cmd == "screenshot" && host) {
            std::string path, error;
            in >> path;
            Say(host->SaveScreenshot(path, &error) ? "saved " + path : "error " + error);
        } else {
            Say("error " + line);
            continue;
        }
        Say("ok " + cmd);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
