// The title screen's start-up sequence: server and version checks, the stored log-in, the four log-in
// methods, the first nickname, and the hand-over to the main menu once the player record is loaded.
//
// The Menu scene subscribes its main menu to evOnShowMenu; a start-up that cannot reach the menu (no
// server, maintenance, an old version, a refused sign-in) raises evOnLoginFailed with the reason.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/singleton.h"

class LoginMgr : public engine::Single<LoginMgr> {
public:
    // A fresh device signs up as a guest without showing the chooser (billiards --open).
    static inline bool s_bAutoGuest = false;

    engine::Event<> evOnShowMenu;
    engine::Event<const std::string&> evOnLoginFailed;

    // The player record is loaded: hand over to the main menu.
    void ShowMenu();
    // Back to the log-in chooser (no guest button once an account existed on this device).
    void LogOut();
};
