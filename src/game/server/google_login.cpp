/*
 * Takes the same steps as the Apple sign-in but reports a failure with the id "0": LoginMgr
 * refuses ids shorter than two characters and prints this one in its error text.
 */
#include "game/server/google_login.h"

#include "game/server/dev_sign_in.h"
#include "game/server/login_mgr.h"
#include "game/server/server_mgr.h"

void GoogleLogin::Awake() {
    gameObject().SetActive(true);
}

void GoogleLogin::SignIn(int) {
    auto failed = [] {
        if (LoginMgr::Instance) LoginMgr::Instance->CheckGoogleID("0");
    };
    if (!DevSignIn::Enabled() || !ServerMgr::Instance) return failed();
    ServerMgr::Instance->CheckDevServer([failed](int dev) {
        if (dev != 1) return failed();
        if (LoginMgr::Instance) LoginMgr::Instance->SignGoogleID(DevSignIn::GoogleId());
    });
}
