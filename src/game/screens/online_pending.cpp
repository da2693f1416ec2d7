/*
 * Outlives the scene change as its own object and waits until a GameManager exists and the menu
 * scene is gone. It then removes itself if online play is possible or another mode was chosen;
 * otherwise it shows a notice and returns to the title.
 */
#include "game/screens/online_pending.h"

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/core/global.h"
#include "game/localization/msg_popup.h"
#include "game/match/game_manager.h"

void OnlinePending::Arm() {
    engine::GameObject* go = engine::GameObject::Create("OnlinePending");
    engine::DontDestroyOnLoad(go);
    go->AddComponent<OnlinePending>();
}

bool OnlinePending::GameCanPlayOnline() {
    return GameManager::Instance && GameManager::Instance->m_Launcher;
}

void OnlinePending::Update() {
    GameManager* gm = GameManager::Instance;
    if (!gm || engine::SceneManager::GetSceneByName("Menu")) return;
    if (GameCanPlayOnline() || global::gameMode.iMenu != MenuMode::Multi) {
        engine::Destroy(&gameObject());
        return;
    }
    // A negative time means the notice has not been raised yet; this branch runs once, and
    // counting starts on the next frame.
    if (m_fShown < 0) {
        m_fShown = 0;
        if (MsgPopup::Instance)
            MsgPopup::Instance->ShowMsg(global::GetValue("ONLINE_SOON"), global::GetValue("ONLINE_SOON_SUB"),
                                        0, kShowSeconds - 1.5f);
        return;
    }
    m_fShown += engine::Time::deltaTime();
    if (m_fShown < kShowSeconds) return;
    engine::Destroy(&gameObject());
    gm->GoTitle();
}
