// The right-hand menu: which buttons each game shows, what exit, fine aim and the camera button do, and
// the tints the match asks for.
#include "game/match/game_right_menu.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/match/match_test_fixture.h"

namespace {

class RightMenuTest : public MatchFixture {
protected:
    GameRightMenu* Build(bool withPopup) {
        engine::Scene& s = *gm->gameObject().scene();
        engine::GameObject* holder = s.CreateObject("GameRightMenu");
        holder->SetActive(false);
        menu = holder->AddComponent<GameRightMenu>();
        auto button = [&](const char* name) {
            engine::GameObject* go = s.CreateObject(name, &holder->transform());
            auto* img = go->AddComponent<engine::Image>();
            auto* b = go->AddComponent<engine::Button>();
            b->targetGraphic = img;
            return b;
        };
        menu->m_btnExit = button("Exit");
        menu->m_btnAdjust = button("Adjust");
        menu->m_btnRotation = button("Rotation");
        menu->m_btnMove = button("Move");
        menu->m_btnAgain = button("Again");
        if (withPopup) {
            menu->m_popupExit = s.CreateObject("PopupExit");
            menu->m_popupExit->SetActive(false);
        }
        holder->SetActive(true);
        app.RunFrames(2);
        return menu;
    }
    GameRightMenu* menu = nullptr;
};

TEST_F(RightMenuTest, ButtonsByGame) {
    struct Case {
        int menu, type;
        bool move, again;
    } cases[] = {
        {MenuMode::Practice, GameType::SingleMode, true, true},
        {MenuMode::Practice, GameType::DoubleMode, false, false},
        {MenuMode::Mission, GameType::Mission, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Open(c.menu, GameMode::ThreeBall, c.type);
        Build(false);
        EXPECT_EQ(menu->m_btnMove->gameObject().activeSelf(), c.move);
        EXPECT_EQ(menu->m_btnAgain->gameObject().activeSelf(), c.again);
        engine::SceneManager::Reset();
    }
}

TEST_F(RightMenuTest, ExitAdjustAndTints) {
    Open(MenuMode::Practice, GameMode::ThreeBall, GameType::SingleMode);
    Build(true);
    menu->m_btnExit->onClick.Invoke();
    EXPECT_TRUE(menu->m_popupExit->activeSelf()) << "exit asks first";
    EXPECT_EQ(rec->Asked("LoadMenu"), 0);
    menu->m_popupExit = nullptr;
    menu->m_btnExit->onClick.Invoke();
    EXPECT_EQ(rec->Asked("LoadMenu"), 1);
    menu->m_btnAdjust->onClick.Invoke();
    EXPECT_EQ(rec->Asked("AdjustCue"), 1);

    menu->OnGetSensitive(true);
    EXPECT_EQ(menu->m_btnAdjust->targetGraphic->color, engine::Color(1, 0, 0, 1));
    menu->OnStaticMove(true);
    EXPECT_EQ(menu->m_btnMove->targetGraphic->color, engine::Color(1, 0, 0, 1));
    gm->OnShoot(3);  // a stroke in practice un-highlights both
    EXPECT_EQ(menu->m_btnAdjust->targetGraphic->color, engine::Color::white());
    EXPECT_EQ(menu->m_btnMove->targetGraphic->color, engine::Color::white());
}

}  // namespace
