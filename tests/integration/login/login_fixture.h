// A Menu scene made of the title screen alone (the services, a canvas, BuildTitleScreen), played
// against the game's own back end started in this process with its data in a throw-away folder.
//
//   LoginWorld w;  w.StartBackend({});  w.LoadMenu();
//   w.RunUntil([&] { return w.mgr()->stage() == LoginMgr::Stage::Choosing; });
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "embedded_backend.h"
#include "engine/core/application.h"
#include "engine/ui/button.h"
#include "game/server/login_mgr.h"

class LoginWorld {
public:
    LoginWorld();
    ~LoginWorld();

    // Starts the back end (its data folder and outbox under Dir()); false when it did not start.
    bool StartBackend(EmbeddedBackend::Options options);
    void StopBackend();
    // Points the game at a port where nothing listens.
    void UseDeadServer();
    // Loads the Menu scene; with fresh = true the run starts over as a new process would (services
    // and the player record gone, preferences kept on disk).
    void LoadMenu(bool fresh = false);

    // Frames, with a little real time between them for the server threads, until pred holds.
    bool RunUntil(const std::function<bool()>& pred, double seconds = 20);
    void RunFrames(int n);
    bool Settled();  // the start-up waits for the player, failed or handed over

    LoginMgr* mgr() const { return LoginMgr::Instance; }
    // The active button whose object has this name, pressed as a click would.
    bool Press(const std::string& name);
    bool Visible(const std::string& name) const;
    int Count(const std::string& name) const;  // objects of this name in the loaded scenes
    // The error or confirmation on screen, or nullopt when none shows.
    std::optional<std::string> Notice() const;
    void CloseNotice();
    // The six digits of the newest mail in the outbox, or "" when there is none.
    std::string LastCode() const;
    void TypeCode(const std::string& digits);

    const std::filesystem::path& Dir() const { return m_dir; }
    std::filesystem::path Outbox() const { return EmbeddedBackend::OutboxDir(m_dir / "server"); }

    engine::Application app;
    int menus = 0;                      // evOnShowMenu raised
    std::vector<std::string> failures;  // evOnLoginFailed reasons
    bool chooserSeen = false;           // the chooser showed since the last LoadMenu

private:
    std::filesystem::path m_dir;
    std::unique_ptr<EmbeddedBackend> m_backend;
};
