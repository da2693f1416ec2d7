// The results screen of a local game on the real controller and seat panels: cards, rows rolling up,
// the four-ball extra point and hidden bank-shot row, and the buttons.
#include "game/screens/game_over.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/match/match_test_fixture.h"
#include "game/screens/result_info.h"
#include "game/screens/result_item.h"

namespace {

// The match screen's show seam as far as the results go.
class GameOverTest : public MatchFixture, public MatchRecorder {
protected:
    // Passes the losing seat on to the results screen, and does nothing while no screen instance
    // is registered.
    void Results(int loser) override {
        if (GameOver::Instance) GameOver::Instance->ShowResult(loser);
    }
    // Builds the whole screen by hand under an inactive holder, wires the references, then
    // activates it. The scores are written last, so each test starts from the same two records and
    // calls gm->GameOver itself.
    void Build(int mode) {
        Open(MenuMode::Practice, mode, GameType::DoubleMode);
        gm->Use({.show = this});
        engine::Scene& s = *gm->gameObject().scene();
        auto text = [&](const char* name, engine::Transform* parent) {
            return s.CreateObject(name, parent)->AddComponent<engine::Text>();
        };
        engine::GameObject* holder = s.CreateObject("GameOver");
        // Held inactive so that GameOver wakes up only after its cards, rows and buttons are
        // assigned.
        holder->SetActive(false);
        screen = holder->AddComponent<GameOver>();
        screen->m_screen = s.CreateObject("Screen", &holder->transform());
        engine::Transform* root = &screen->m_screen->transform();
        rows = s.CreateObject("Rows", root)->AddComponent<ResultItemMgr>();
        for (int r = 0; r < 6; ++r) {
            auto* item = s.CreateObject("Row", &rows->transform())->AddComponent<ResultItem>();
            item->m_txt = {text("L0", &item->transform()), text("L1", &item->transform())};
            rows->m_item.push_back(item);
        }
        screen->m_itemRecordMgr = rows;
        for (int i = 0; i < 2; ++i) {
            auto* card = s.CreateObject("Card", root)->AddComponent<ResultInfo>();
            card->m_txtWin = text("Win", &card->transform());
            card->m_txtName = text("Name", &card->transform());
            card->m_face = s.CreateObject("Face", &card->transform())->AddComponent<engine::Image>();
            card->m_shine = s.CreateObject("Shine", &card->transform());
            screen->m_resultInfo[static_cast<size_t>(i)] = card;
        }
        for (int i = 0; i < 2; ++i)
            screen->m_btn[static_cast<size_t>(i)] =
                s.CreateObject("Button", root)->AddComponent<engine::Button>();
        holder->SetActive(true);
        app.RunFrames(1);
        // Seat 0 averages 15 points over 10 innings. Seat 1 has zero innings on purpose, so the
        // average must cope with a zero divisor.
        global::score[0] = {.iScore = 15, .iHighScore = 4, .iFail = 6, .iInning = 10, .iDoubleScoreCount = 2};
        global::score[1] = {.iScore = 7, .iHighScore = 3, .iFail = 8, .iInning = 0, .iDoubleScoreCount = 1};
    }
    std::string Label(int row, int seat) const { return rows->m_item[row]->m_txt[seat]->text; }

    GameOver* screen = nullptr;
    ResultItemMgr* rows = nullptr;
};

TEST_F(GameOverTest, ThreeBallResultsRollUpOnTheCards) {
    Build(GameMode::ThreeBall);
    EXPECT_FALSE(screen->IsShowing());
    // The argument is the losing seat, so seat 0 is the winner in the checks below.
    gm->GameOver(1);
    EXPECT_TRUE(screen->IsShowing());
    EXPECT_TRUE(screen->m_btn[0]->gameObject().activeSelf()) << "rematch offered";
    // Sampled early in the roll: the first row must have left 0 without having reached its final
    // 15.
    app.RunSeconds(0.25f);
    const int mid = std::stoi(Label(0, 0));
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 15) << "the score is still rolling";
    app.RunSeconds(3);
    // Rows are score, innings, average, high score, fails and bank shots, with seat 0 first. The
    // average is 15 / 10 = 1.500 for seat 0, and 0.000 for seat 1 because it has no innings.
    const char* expected[6][2] = {{"15", "7"}, {"10", "0"}, {"1.500", "0.000"},
                                  {"4", "3"},  {"6", "8"},  {"2", "1"}};
    for (int r = 0; r < 6; ++r)
        for (int seat = 0; seat < 2; ++seat) EXPECT_EQ(Label(r, seat), expected[r][seat]) << r << "," << seat;
    EXPECT_TRUE(rows->m_item[5]->gameObject().activeSelf());
    ResultInfo* win = screen->m_resultInfo[0];
    ResultInfo* lose = screen->m_resultInfo[1];
    EXPECT_EQ(win->m_txtWin->text, "WINNER");
    EXPECT_EQ(lose->m_txtWin->text, "LOSER");
    EXPECT_EQ(lose->m_txtWin->color, ResultInfo::kLoserText);
    EXPECT_TRUE(win->m_shine->activeSelf());
    EXPECT_FALSE(lose->m_shine->activeSelf());
    EXPECT_EQ(lose->m_txtName->text, PlayerInfo::kFriendName);
    EXPECT_EQ(screen->m_iWinner, 0);

    // Invoking onClick directly stands in for a press, and the recorder must have seen exactly one
    // request for the menu.
    screen->m_btn[1]->onClick.Invoke();
    EXPECT_EQ(rec->Asked("LoadMenu"), 1) << "exit leaves the match";
}

TEST_F(GameOverTest, FourBallAddsTheLastPointAndHidesBankShotsOnce) {
    Build(GameMode::FourBall);
    gm->GameOver(0);
    // If this call were not ignored, the extra point could be added again and seat 1 would end on
    // 9 instead of 8.
    screen->ShowResult(0);  // a second call while it shows changes nothing
    app.RunSeconds(3);
    // Seat 0 lost, so seat 1 gets the point: 7 + 1 = 8, both on the card row and in the global
    // record checked next.
    EXPECT_EQ(Label(0, 1), "8") << "the finishing shot counts for the winner";
    EXPECT_EQ(global::score[1].iScore, 8);
    // Row 5 holds the bank shots; it stays active in three-ball, as the test above checks, but not
    // here.
    EXPECT_FALSE(rows->m_item[5]->gameObject().activeSelf());
    EXPECT_EQ(screen->m_resultInfo[1]->m_txtWin->text, "WINNER");
}

}  // namespace
