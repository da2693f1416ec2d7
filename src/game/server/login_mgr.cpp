// The hand-over to the main menu and the log-out; the title screen runs the sequence before it.
#include "game/server/login_mgr.h"

#include "engine/core/scene.h"
#include "game/server/server_mgr.h"

void LoginMgr::ShowMenu() {
    if (ServerMgr* server = ServerMgr::Instance) {
        server->m_login.bLogin = true;
        server->m_bDataLoad = true;
    }
    evOnShowMenu.Invoke();
}

void LoginMgr::LogOut() {
    if (ServerMgr* server = ServerMgr::Instance) server->Logout();
    engine::SceneManager::LoadScene("Menu");
}
