/*
 * Both ways to fail hand LoginMgr an empty id, which its length check turns into the error
 * message; only the answer 1 from CheckDevServer lets the test identity through.
 */
#include "game/server/apple_login.h"

#include "game/server/dev_sign_in.h"
#include "game/server/login_mgr.h"
#include "game/server/server_mgr.h"

void AppleLogin::Awake() {
    m_bService = DevSignIn::Enabled();
}

void AppleLogin::SignIn(int) {
    auto failed = [] {
        if (LoginMgr::Instance) LoginMgr::Instance->CheckAppleID("");
    };
    if (!m_bService || !ServerMgr::Instance) return failed();
    ServerMgr::Instance->CheckDevServer([failed](int dev) {
        if (dev != 1) return failed();
        if (LoginMgr::Instance) LoginMgr::Instance->SignAppleID(DevSignIn::AppleId());
    });
}
