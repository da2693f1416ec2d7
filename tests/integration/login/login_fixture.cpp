/*
 * Runs the title screen without a window loop of its own: tests press buttons by object name, and
 * frames advance only when a method here asks for them. The constructor registers a Menu scene,
 * StartBackend points the game at a server in this process, and LoadMenu builds the scene. Server
 * replies arrive from other threads, so a test presses and then waits with RunUntil, which
 * alternates short sleeps with frames. Preferences, server data and mails share one temporary
 * folder, which outlives a fresh LoadMenu and goes with the fixture.
 */
#include "login_fixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/localization/localization_manager.h"
#include "game/localization/popup_code.h"
#include "game/localization/popup_notice.h"
#include "game/match/data_mgr.h"
#include "game/player/my_info.h"
#include "game/scenes/title_screen.h"
#include "game/server/server_mgr.h"
#include "game/sound/global_sound.h"

namespace {

LoginWorld* g_world = nullptr;

// Returns the first match in scene order, skipping objects that are inactive or sit under an
// inactive parent. Dialogs can therefore share button names such as "Send", as long as one of them
// is open. The scene owns the object, so don't keep the pointer across frames.
engine::GameObject* FindActive(const std::string& name) {
    for (engine::Scene* s : engine::SceneManager::LoadedScenes())
        for (auto& go : s->objects()) {
            if (go->name == name && go->activeInHierarchy()) return go.get();
        }
    return nullptr;
}

}  // namespace

LoginWorld::LoginWorld() {
    g_world = this;
    m_dir = std::filesystem::temp_directory_path() / ("login-it-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, so old preferences or mails
    // cannot leak in.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    engine::Prefs::SetPath(m_dir / "prefs.json");
    LoginMgr::s_outboxDir = Outbox().string();
    engine::SceneManager::Register("Menu", [this](engine::Scene& scene) {
        engine::GameObject* services = scene.CreateObject("Services");
        services->AddComponent<DataMgr>();
        services->AddComponent<LocalizationManager>();
        services->AddComponent<GlobalSound>();
        services->AddComponent<ServerMgr>();
        engine::GameObject* canvasGo = scene.CreateObject("Canvas");
        canvasGo->AddComponent<engine::RectTransform>();
        canvasGo->AddComponent<engine::Canvas>();
        auto* scaler = canvasGo->AddComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {1600, 720};
        scaler->matchWidthOrHeight = 1;
        LoginMgr* login = BuildTitleScreen(&canvasGo->transform());
        // Subscribed again for the new LoginMgr on each load, while menus and failures belong to
        // the fixture and keep adding up. A test that loads twice expects menus to reach 2.
        login->evOnShowMenu.Subscribe([this] { ++menus; });
        login->evOnLoginFailed.Subscribe([this](const std::string& why) { failures.push_back(why); });
    });
}

LoginWorld::~LoginWorld() {
    // The scenes go first, while the server their objects talk to still runs; the server stops
    // before its data folder is removed.
    engine::SceneManager::Reset();
    StopBackend();
    // A static flag, so it would otherwise carry over into the next test.
    LoginMgr::s_bAutoGuest = false;
    std::filesystem::remove_all(m_dir);
    g_world = nullptr;
}

// May be called again to restart with other options; the folder is the same, so accounts made
// before remain. The caller's dataDir and realtimePort are overwritten.
bool LoginWorld::StartBackend(EmbeddedBackend::Options options) {
    StopBackend();
    options.dataDir = m_dir / "server";
    options.realtimePort = 0;
    m_backend = std::make_unique<EmbeddedBackend>();
    if (!m_backend->Start(options)) return false;
    return ServerMgr::SetHostUrl(m_backend->ServerUrl());
}

void LoginWorld::StopBackend() {
    if (m_backend) m_backend->Stop();
    m_backend.reset();
}

// Changes the address alone and leaves the back end running. Call it after StartBackend, which
// sets the address again.
void LoginWorld::UseDeadServer() {
    // Port 9 (discard) on loopback: nothing listens there on a test machine.
    ServerMgr::SetHostUrl("http://127.0.0.1:9");
}

void LoginWorld::LoadMenu(bool fresh) {
    if (fresh) {
        // The services go as they would at the end of a run, then the next run starts from nothing.
        std::vector<engine::GameObject*> services;
        // Collected into a list first, so destroying does not disturb the container being walked.
        for (auto& go : engine::SceneManager::PersistentScene().objects()) services.push_back(go.get());
        for (engine::GameObject* go : services) engine::Destroy(go);
        app.RunFrames(1);
        engine::SceneManager::Reset();
        MyInfo::current.reset();
        global::Reset();
    }
    // Cleared before the load, so a chooser that shows within the first two frames counts.
    chooserSeen = false;
    engine::SceneManager::LoadScene("Menu");
    RunFrames(2);
}

void LoginWorld::RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
        // One frame at a time, so a chooser that shows for a single frame is noticed.
        app.RunFrames(1);
        if (FindActive("LoginPanel")) chooserSeen = true;
    }
}

bool LoginWorld::RunUntil(const std::function<bool()>& pred, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // Tested before any frame runs, so a condition that already holds returns at once; the
        // last test after the deadline catches a change made by the final frame.
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        RunFrames(1);
    }
    return pred();
}

bool LoginWorld::Settled() {
    return RunUntil([this] {
        // The manager may be missing while a scene changes. Waiting for no requests in flight
        // keeps a late reply from altering the screen after the check.
        return mgr() && mgr()->stage() != LoginMgr::Stage::Starting && ServerMgr::Instance &&
               ServerMgr::Instance->InFlight() == 0;
    });
}

bool LoginWorld::Press(const std::string& name) {
    engine::GameObject* go = FindActive(name);
    auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!b) return false;
    // Reports that the click was delivered, not that it had an effect; an action that asks the
    // server needs RunUntil afterwards.
    b->onClick.Invoke();
    RunFrames(1);
    return true;
}

bool LoginWorld::Visible(const std::string& name) const {
    return FindActive(name) != nullptr;
}

int LoginWorld::Count(const std::string& name) const {
    int n = 0;
    for (engine::Scene* s : engine::SceneManager::LoadedScenes())
        for (auto& go : s->objects()) n += go->name == name;
    return n;
}

std::optional<std::string> LoginWorld::Notice() const {
    Popup_Notice* n = Popup_Notice::Instance;
    if (!n || !n->Visible()) return std::nullopt;
    return n->m_txt->text;
}

void LoginWorld::CloseNotice() {
    if (Popup_Notice::Instance) Popup_Notice::Instance->Hide();
}

std::string LoginWorld::LastCode() const {
    std::filesystem::path newest;
    std::filesystem::file_time_type when{};
    std::error_code ec;
    // With the error code a missing outbox gives an empty walk and so "", instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(Outbox(), ec)) {
        if (e.path().extension() != ".eml") continue;
        // On equal times the file visited later wins; path and time must change together.
        if (newest.empty() || e.last_write_time() >= when) newest = e.path(), when = e.last_write_time();
    }
    if (newest.empty()) return "";
    std::ifstream in(newest);
    std::stringstream text;
    text << in.rdbuf();
    std::smatch m;
    // Named because the match refers to its characters.
    const std::string body = text.str();
    return std::regex_search(body, m, std::regex("code is ([0-9]{6})")) ? m[1].str() : "";
}

void LoginWorld::TypeCode(const std::string& digits) {
    // Adds to the digits already on the keypad and clears nothing, so after a wrong code one digit
    // can complete the next try.
    for (char c : digits) Press("Key " + std::string(1, c));
    Press("Send");
}
