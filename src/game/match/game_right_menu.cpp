/*
 * Connects the in-match menu to the match controller. Start shows the buttons that suit the
 * current game, attaches the click handlers and registers the menu with the controller, which then
 * calls back to clear the tints. The handlers look the controller up at each click instead of
 * keeping a pointer to it.
 */
#include "game/match/game_right_menu.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"

void GameRightMenu::Start() {
    const GameModeData& mode = global::gameMode;
    const bool single = mode.iType == GameType::SingleMode;
    if (m_btnMove) m_btnMove->gameObject().SetActive(single);
    if (m_btnAgain) m_btnAgain->gameObject().SetActive(single || mode.iMenu == MenuMode::Mission);
    if (m_Room) m_Room->SetActive(mode.iMenu == MenuMode::Multi);
    // Rooms count from 0 but their text keys from 1, so room 2 reads ROOM_3. Outside 0 to 4 the
    // text stays as it was.
    if (m_txtRoomName && mode.iMenu == MenuMode::Multi && mode.iRoom >= 0 && mode.iRoom < 5)
        m_txtRoomName->text = global::GetValue("ROOM_" + std::to_string(mode.iRoom + 1));

    if (m_btnExit)
        m_btnExit->onClick += [this] {
            if (m_popupExit)
                m_popupExit->SetActive(true);
            else if (GameManager* gm = GameManager::Instance)
                gm->OnClickExit();
        };
    if (m_btnAdjust)
        m_btnAdjust->onClick += [] {
            if (GameManager* gm = GameManager::Instance) gm->OnClickAdjust();
        };
    if (m_btnRotation)
        m_btnRotation->onClick += [] {
            if (GameManager* gm = GameManager::Instance) gm->OnClickCameraRotation();
        };
    if (m_btnMove)
        m_btnMove->onClick += [this] {
            if (GameManager* gm = GameManager::Instance) gm->SetMoveBall();
            onMove.Invoke();
        };
    if (m_btnAgain)
        m_btnAgain->onClick += [this] {
            if (GameManager* gm = GameManager::Instance) gm->OnClickAgainShot();
            onAgain.Invoke();
        };
    // Taken only if the slot is empty, so a menu already assigned keeps its place.
    if (GameManager* gm = GameManager::Instance; gm && !gm->m_rightMenu) gm->m_rightMenu = this;
}

// Releases the slot only when it holds this menu, so another one's registration survives.
void GameRightMenu::OnDestroy() {
    if (GameManager* gm = GameManager::Instance; gm && gm->m_rightMenu == this) gm->m_rightMenu = nullptr;
}

void GameRightMenu::OnGetSensitive(bool on) {
    Tint(m_btnAdjust, on);
}

void GameRightMenu::OnStaticMove(bool on) {
    // A hidden move button keeps its colour.
    if (m_btnMove && m_btnMove->gameObject().activeSelf()) Tint(m_btnMove, on);
}

void GameRightMenu::Tint(engine::Button* b, bool on) {
    if (!b) return;
    if (engine::Graphic* g = b->targetGraphic)
        g->color = on ? engine::Color(1, 0, 0, 1) : engine::Color::white();
}
