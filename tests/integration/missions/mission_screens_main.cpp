// mission_screens OUT_DIR [en|kr]: stage 1 in a hidden window with the real match screen, mission panel,
// result screen and house advert. A clearing stroke opens the cleared screen; on fresh progress with the
// advert counter at 2, three missed strokes open the failure screen asking for an advert; its retry shows the
// house advert, and watching it to the end restarts the stage with full tries. Four pictures:
// start.png, cleared.png, failed.png, advert.png.
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/application.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/render/render_host.h"
#include "engine/ui/button.h"
#include "game/ads/ads.h"
#include "game/ads/house_advert.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/mission_info.h"
#include "game/scenes/match_hud.h"
#include "game/scenes/scripted_stroke.h"
#include "game/screens/result_mission.h"
#include "screen_driver.h"

using namespace engine;

namespace {

using screens::Frames;
using screens::FramesUntil;

int Fail(const std::string& what) {
    std::fprintf(stderr, "mission_screens: %s\n", what.c_str());
    return 1;
}

// Stage 1's clearing stroke from the solutions file when there is one, else the one found for the
// first layout shipped.
StrokeSpec StageOneSolution() {
    StrokeSpec s{.aimDeg = 159, .power = 0.6f};
    auto text = Resources::LoadText("data/mission_solutions.json");
    if (!text) return s;
    auto json = nlohmann::json::parse(*text, nullptr, false);
    const nlohmann::json* rows = json.is_array() ? &json : nullptr;
    if (json.is_object())
        for (auto& [key, value] : json.items())
            if (value.is_array()) rows = &value;
    if (!rows) return s;
    for (const auto& r : *rows) {
        if (!r.is_object() || r.value("stage", 0) != 1) continue;
        s.aimDeg = r.value("aim", s.aimDeg);
        s.power = r.value("power", s.power);
        s.elevationDeg = r.value("elevation", 0.0f);
        if (auto spin = r.find("spin"); spin != r.end() && spin->is_array() && spin->size() == 2)
            s.spin = {(*spin)[0].get<float>(), (*spin)[1].get<float>()};
        s.push = r.value("push", 50);
        s.cue = r.value("cue", 0);
        std::printf("stage 1's solution: aim %.2f, power %.2f\n", s.aimDeg, s.power);
        break;
    }
    return s;
}

HouseAdvertPanel* Advert() {
    auto* house = Ads::Instance ? dynamic_cast<HouseAdvert*>(Ads::Instance->Service()) : nullptr;
    return house ? house->Showing() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return Fail("usage: mission_screens OUT_DIR [en|kr]");
    const std::string dir = argv[1];
    const std::string language = argc == 3 ? argv[2] : "en";
    if (language != "en" && language != "kr") return Fail("the language is en or kr");
    Application app;
    std::string error;
    auto host = RenderHost::Create(app, RenderHostOptions::Offscreen(1600, 720), &error);
    if (!host) return Fail(error);
    screens::Attach(app, *host);
    global::Reset();
    screens::LoadTexts(language);
    global::gameMode.iMenu = MenuMode::Mission;
    global::gameMode.iMode = GameMode::ThreeBall;
    global::gameMode.iType = GameType::Mission;
    global::iMissionPlay = 0;
    MissionInfo::current = std::make_unique<MissionInfo>();
    GameObject::Create("Services")->AddComponent<Ads>();
    RegisterRefereeMatchScene();
    SceneManager::LoadScene("Game");
    auto save = [&](const std::string& name) {
        if (!host->SaveScreenshot(dir + "/" + name, &error)) return Fail(error), false;
        return true;
    };

    Frames(70);  // the stage's banner is in
    if (!save("start.png")) return 1;
    GameManager* gm = GameManager::Instance;
    if (!FramesUntil([&] { return gm->m_iTurnsStarted > 0 && gm->IsEnableCue(); }, 600))
        return Fail("the first try did not start");
    ResultMission* result = ResultMission::Instance;
    if (!result) return Fail("no result screen");

    PlayStroke(*gm, StageOneSolution());
    if (!FramesUntil([&] { return result->IsShowing(); }, 1200))
        return Fail("the clearing stroke did not end");
    if (result->m_iType != 0) return Fail("the stroke did not clear the stage");
    Frames(40);
    if (!save("cleared.png")) return 1;
    std::printf("cleared: stage 1 %s, stage 2 %s\n",
                MissionInfo::current->GetStat(0) == MissionStat::Completed ? "completed" : "not completed",
                MissionInfo::current->GetStat(1) == MissionStat::Active ? "open" : "locked");

    // Fresh progress, two free refills used: three short strokes that reach nothing.
    MissionInfo::current = std::make_unique<MissionInfo>();
    global::iAdCount = 2;
    result->m_btns[ResultMission::Btn::Retry]->onClick.Invoke();
    for (int i = 0; i < 3; ++i) {
        if (!FramesUntil([&] { return gm->IsEnableCue() && !result->IsShowing(); }, 900))
            return Fail("try " + std::to_string(i + 1) + " did not start");
        Frames(20);
        PlayStroke(*gm, {.aimDeg = 0, .power = 0.15f});
        Frames(10);
    }
    if (!FramesUntil([&] { return result->IsShowing(); }, 900))
        return Fail("the failure screen did not open");
    Frames(40);
    if (!save("failed.png")) return 1;
    std::printf("failed: %d tries left, advert counter %d\n", MissionInfo::current->GetEnergy(0),
                global::iAdCount);

    result->m_btns[ResultMission::Btn::Retry]->onClick.Invoke();
    if (!Advert()) return Fail("the retry did not show the advert");
    Frames(static_cast<int>(HouseAdvert::kCloseAt * 60) + 20);
    if (!save("advert.png")) return 1;
    Frames(static_cast<int>((HouseAdvert::kLength - HouseAdvert::kCloseAt) * 60) + 10);
    Advert()->m_btnClose->onClick.Invoke();
    Frames(30);
    if (result->IsShowing() || !gm->IsEnableCue())
        return Fail("the advert's reward did not restart the stage");
    std::printf("advert: watched, stage 1 restarted with %d tries, advert counter %d\n",
                MissionInfo::current->GetEnergy(0), global::iAdCount);
    return 0;
}
