// The main menu of the Menu scene: the three top choices (online, missions, practice), their panels,
// the side pages of the top bar, back navigation and the hand-over to the Game scene.
//
//   MenuMgr::Instance->StartMenu();          // after log-in, and on every return from a match
//   MenuMgr::Instance->ClickTopMenu(2);      // practice panel
//   MenuMgr::Instance->ClickSubMenu2(3);     // four-ball, two players: loads the Game scene
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "engine/ui/button.h"
#include "game/ads/ads.h"

class LoadingMgr;
class MainMenuAction;
class MenuModeAction;
class MenuLevelAction;
class MenuPracticeAction;
class MenuMission;
class RoomInfo;

struct MenuSelect {
    enum : int { Main = 0, Multi = 1, Level = 2, Practice = 3, Mission = 4 };
};

class MenuMgr : public engine::Single<MenuMgr>, public MissionMenu {
public:
    ~MenuMgr() override;
    engine::GameObject* m_MenuPanel = nullptr;
    engine::GameObject* m_Title = nullptr;
    std::array<engine::GameObject*, 5> m_menu{};  // by MenuSelect
    std::vector<engine::GameObject*> m_menuSub;   // side pages, in the top bar's button order
    engine::GameObject* m_shop = nullptr;
    engine::GameObject* m_rank = nullptr;
    engine::GameObject* m_profile = nullptr;
    engine::GameObject* m_setting = nullptr;
    engine::Button* m_btnBack = nullptr;
    LoadingMgr* m_LoadingMgr = nullptr;
    int m_iIndexOrder = 0;  // 0 main menu, 1 inside a top choice, 2 room levels

    MainMenuAction* m_mainMenu = nullptr;
    MenuModeAction* m_modeAction = nullptr;
    MenuLevelAction* m_levelAction = nullptr;
    MenuPracticeAction* m_practiceAction = nullptr;
    MenuMission* m_mission = nullptr;
    std::vector<RoomInfo*> m_rooms;  // the room cards, in child order

    // Raised once the loading screen started the Game scene's load (tools time the load from here).
    static inline engine::Event<> onGoGame;
    // When the last GoGame began, for the load-time figure.
    static inline std::optional<std::chrono::steady_clock::time_point> s_goGameStarted;

    void Awake() override;
    void LateUpdate() override;

    void StartMenu();
    void ClickTopMenu(int i) { OnTopMenu(i, false); }
    void OnTopMenu(int i, bool bFast);
    void ClickSubMenu(int i);
    void ClickSubMenuSelect(int r);
    void ClickSubMenu2(int i);
    // Double practice against the computer (seat 2) at m_iBotLevel.
    void ClickPracticeBot(bool fourBall);
    int m_iBotLevel = 3;                      // 1..5
    void ClickMissionSelect(int s) override;  // also the list advert's reward
    void ClickBack();
    bool CheckBack();
    void ShowBackBtn(bool bShow);
    void ClickExit(int iType);

    // Re-reads every caption of the menu (after a language switch).
    void RefreshTexts();
    // The room cards' player counts from "/get_user_gamemode".
    void RefreshRoomCounts();
    bool Loading() const { return m_bLoading; }

private:
    void GoGame();
    void HidePanels();
    void ShowRoomPanel(float delay);
    bool CloseSideSection();
    engine::Routine LoadGame();
    bool m_bLoading = false;
};
