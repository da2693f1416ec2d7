// The right-hand menu: which buttons each game shows, what exit, fine aim and the camera button do, and
// the tints the match asks for.
#include "game/match/game_right_menu.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/match/match_test_fixture.h"

namespace {

// Adds a hand-built menu to the match scene. A test must call Open before Build, because Build
// takes its scene from gm.
class RightMenuTest : public MatchFixture {
protected:
    GameRightMenu* Build(bool withPopup) {
        engine::Scene& s = *gm->gameObject().scene();
        engine::GameObject* holder = s.CreateObject("GameRightMenu");
        // Kept inactive until every field is set: Start skips null buttons, so running it earlier
        // would leave them without handlers.
        holder->SetActive(false);
        menu = holder->AddComponent<GameRightMenu>();
        auto button = [&](const char* name) {
            engine::GameObject* go = s.CreateObject(name, &holder->transform());
            auto* img = go->AddComponent<engine::Image>();
            auto* b = go->AddComponent<engine::Button>();
            // Tint colours this graphic and does nothing without one, and the colour checks read
            // it directly.
            b->targetGraphic = img;
            return b;
        };
        menu->m_btnExit = button("Exit");
        menu->m_btnAdjust = button("Adjust");
        menu->m_btnRotation = button("Rotation");
        menu->m_btnMove = button("Move");
        menu->m_btnAgain = button("Again");
        menu->m_Room = s.CreateObject("Room", &holder->transform());
        menu->m_txtRoomName = menu->m_Room->AddComponent<engine::Text>();
        if (withPopup) {
            menu->m_popupExit = s.CreateObject("PopupExit");
            menu->m_popupExit->SetActive(false);
        }
        holder->SetActive(true);
        // Gives the scene frames in which to run Start before the test looks at the menu.
        app.RunFrames(2);
        return menu;
    }
    GameRightMenu* menu = nullptr;
};

// Checks the visibility rules of Start: move needs solo play, again needs solo play or a mission,
// and the room needs an online game.
TEST_F(RightMenuTest, ButtonsByGame) {
    struct Case {
        int menu, type;
        bool move, again, room;
    } cases[] = {
        {MenuMode::Practice, GameType::SingleMode, true, true, false},
        {MenuMode::Practice, GameType::DoubleMode, false, false, false},
        {MenuMode::Practice, GameType::FightMode, false, false, false},
        {MenuMode::Mission, GameType::Mission, false, true, false},
        {MenuMode::Multi, GameType::FightMode, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Open(c.menu, GameMode::ThreeBall, c.type);
        // Set before Build because Start reads the room once; index 2 must show the text of
        // ROOM_3.
        global::gameMode.iRoom = 2;
        Build(false);
        EXPECT_EQ(menu->m_btnMove->gameObject().activeSelf(), c.move);
        EXPECT_EQ(menu->m_btnAgain->gameObject().activeSelf(), c.again);
        EXPECT_EQ(menu->m_Room->activeSelf(), c.room);
        if (c.room) {
            EXPECT_EQ(menu->m_txtRoomName->text, global::GetValue("ROOM_3"));
        }
        // Each case gets a scene of its own. The menu pointer must not be used from here until the
        // next Build sets it.
        engine::SceneManager::Reset();
    }
}

// Follows exit with and without its popup, then the two tints up to the stroke that clears them.
TEST_F(RightMenuTest, ExitAdjustAndTints) {
    Open(MenuMode::Practice, GameMode::ThreeBall, GameType::SingleMode);
    Build(true);
    menu->m_btnExit->onClick.Invoke();
    EXPECT_TRUE(menu->m_popupExit->activeSelf()) << "exit asks first";
    EXPECT_EQ(rec->Asked("LoadMenu"), 0);
    // The exit handler reads this field at the click, so clearing it after Start is enough to take
    // the direct way out, through OnClickExit and GoTitle to LoadMenu.
    menu->m_popupExit = nullptr;
    menu->m_btnExit->onClick.Invoke();
    EXPECT_EQ(rec->Asked("LoadMenu"), 1);
    menu->m_btnAdjust->onClick.Invoke();
    EXPECT_EQ(rec->Asked("AdjustCue"), 1);

    menu->OnGetSensitive(true);
    EXPECT_EQ(menu->m_btnAdjust->targetGraphic->color, engine::Color(1, 0, 0, 1));
    menu->OnStaticMove(true);
    EXPECT_EQ(menu->m_btnMove->targetGraphic->color, engine::Color(1, 0, 0, 1));
    // This reaches the menu through gm->m_rightMenu, so it also shows that Start registered it.
    // The move tint is cleared only because the game is a practice one.
    gm->OnShoot(3);  // a stroke in practice un-highlights both
    EXPECT_EQ(menu->m_btnAdjust->targetGraphic->color, engine::Color::white());
    EXPECT_EQ(menu->m_btnMove->targetGraphic->color, engine::Color::white());
}

// In solo practice the move button switches placement on (tinted) and off again (the cue aimed anew).
TEST_F(RightMenuTest, TheMoveButtonSwitchesPlacement) {
    Open(MenuMode::Practice, GameMode::ThreeBall, GameType::SingleMode);
    Build(false);
    int moves = 0;
    // Counts the controller's own event, which is expected once for switching on and once for
    // switching off, two in all.
    gm->evOnMove.Subscribe([&](bool) { ++moves; });
    menu->m_btnMove->onClick.Invoke();
    EXPECT_TRUE(gm->m_bUserMoveBall);
    EXPECT_EQ(menu->m_btnMove->targetGraphic->color, engine::Color(1, 0, 0, 1));
    menu->m_btnMove->onClick.Invoke();
    EXPECT_FALSE(gm->m_bUserMoveBall);
    EXPECT_EQ(menu->m_btnMove->targetGraphic->color, engine::Color::white());
    EXPECT_EQ(moves, 2);
    // Only a minimum is checked, because TurnStart asks for the same aim when a turn begins.
    EXPECT_GE(rec->Asked("AimCue 0"), 1);
}

}  // namespace
