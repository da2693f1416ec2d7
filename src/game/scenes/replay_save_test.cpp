// The match's replay as the player meets it: strokes played with the real cue are recorded from their
// stroke to their end record, and the results screen's "save replay" writes them to the kept replays.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/multiplayer/action_data.h"
#include "game/replay/match_tape.h"
#include "game/replay/replay_store.h"
#include "game/replay/save_replay_button.h"
#include "game/scenes/match_hud.h"
#include "game/screens/game_over.h"
#include "match_test_support.h"

namespace {

class ReplaySaveTest : public MatchTest {
protected:
    // The game's own Game scene, with its results screen.
    void SetUp() override {
        MatchTest::SetUp();
        global::gameMode.iType = GameType::DoubleMode;
        RegisterRefereeMatchScene();
        engine::SceneManager::LoadScene("Game");
        ASSERT_TRUE(app.RunUntil(
            [] { return GameManager::Instance && GameManager::Instance->m_iTurnsStarted > 0; }, 600));
        gm = GameManager::Instance;
        cue = CueController::Instance;
        for (int i = 0; i < 4; ++i) ball[i] = static_cast<BallCollision*>(gm->balls[static_cast<size_t>(i)]);
    }
    void Stroke(float power) {
        cue->FindRedBall(&ball[0]->transform(), nullptr);
        Aim(10);
        cue->CueMove(power);
        cue->Shot();
        ASSERT_TRUE(WaitTurn());
    }
};

TEST_F(ReplaySaveTest, StrokesAreRecordedAndTheResultsButtonKeepsThem) {
    Place(0, -5, 0);
    Place(1, 100, 10);
    Place(2, 6, 3);
    Stroke(0.5f);
    Stroke(0.3f);
    MatchTape* tape = MatchTape::Instance;
    ASSERT_NE(tape, nullptr);
    const replay_file::Replay& r = tape->Tape();
    ASSERT_EQ(r.strokes.size(), 2u);
    for (const replay_file::Stroke& s : r.strokes) {
        ASSERT_GT(s.records.size(), 3u);
        EXPECT_EQ(s.records.front().iAction, action_code::kShoot);
        EXPECT_TRUE(s.records.back().bCompleted);
        ASSERT_TRUE(s.input);
        EXPECT_EQ(s.push, 50);
    }
    // The first stroke starts where the balls were put, and the second where the first left them.
    EXPECT_NEAR(r.strokes[0].records.front().ballpos[0].x, -5, 1e-4);
    EXPECT_NEAR(r.strokes[1].records.front().ballpos[0].x, r.strokes[0].records.back().ballpos[0].x, 1e-4);
    EXPECT_EQ(r.header.startLayout[2].x, 6);

    ASSERT_NE(GameOver::Instance, nullptr);
    GameOver::Instance->ShowResult(1);
    app.RunSeconds(1.5f);
    engine::GameObject* keep = engine::GameObject::Find("SaveReplay");
    ASSERT_TRUE(keep && keep->activeInHierarchy()) << "the results screen offers the save";
    const engine::Vector2 at = ScreenOf(keep->GetComponent<engine::RectTransform>());
    Press(at);
    Release(at);
    const auto saved = replay_store::List(replay_store::SavedFolder());
    ASSERT_EQ(saved.size(), 1u);
    const replay_file::Loaded l = replay_file::Load(saved[0].string());
    ASSERT_TRUE(l.replay) << l.error;
    EXPECT_EQ(l.replay->strokes.size(), 2u);
    EXPECT_EQ(keep->GetComponentInChildren<engine::Text>()->text, global::GetValue("REPLAY_SAVED"));
}

}  // namespace

namespace {

// The match goes among the recent replays as it ends; a rematch on the same table is a file of its own.
TEST_F(ReplaySaveTest, EachEndedMatchIsKeptAmongTheRecentOnes) {
    Stroke(0.5f);
    Stroke(0.3f);
    MatchTape* tape = MatchTape::Instance;
    gm->m_bGameOver = true;  // as the referee ends it
    app.RunFrames(2);
    ASSERT_TRUE(app.RunUntil([&] { return !tape->Saving(); }, 600)) << "written beside the frames";
    std::vector<std::filesystem::path> recent = replay_store::List(replay_store::RecentFolder());
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(replay_file::Load(recent[0].string()).replay->strokes.size(), 2u);

    gm->m_bGameOver = false;  // the rematch
    app.RunFrames(2);
    EXPECT_EQ(tape->Strokes(), 0);
    Stroke(0.4f);
    gm->m_bGameOver = true;
    app.RunFrames(2);
    ASSERT_TRUE(app.RunUntil([&] { return !tape->Saving(); }, 600));
    recent = replay_store::List(replay_store::RecentFolder());
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(replay_file::Load(recent[1].string()).replay->strokes.size(), 1u);
    EXPECT_EQ(replay_file::Load(recent[0].string()).replay->strokes.size(), 2u)
        << "the first match stays as it was";
}

}  // namespace

namespace {

// Leaving the table while the ended match is still being written: the scene's end waits, the file is
// whole.
TEST_F(ReplaySaveTest, LeavingWhileTheMatchIsWrittenKeepsItWhole) {
    Stroke(0.5f);
    Stroke(0.3f);
    gm->m_bGameOver = true;
    app.RunFrames(1);
    engine::SceneManager::Reset();
    const auto recent = replay_store::List(replay_store::RecentFolder());
    ASSERT_EQ(recent.size(), 1u);
    const replay_file::Loaded l = replay_file::Load(recent[0].string());
    ASSERT_TRUE(l.replay) << l.error;
    EXPECT_EQ(l.replay->strokes.size(), 2u);
}

}  // namespace

namespace {

// A skill armed before a local stroke is kept with it, as the online stream carries it.
TEST_F(ReplaySaveTest, TheArmedSkillIsKeptWithItsStroke) {
    global::gameMode.iType = GameType::FightMode;  // the skills' game, both seats on this device
    gm->OnClickSkill(1);
    ASSERT_TRUE(gm->m_bSkill);
    Stroke(0.5f);
    Stroke(0.3f);
    const replay_file::Replay& r = MatchTape::Instance->Tape();
    ASSERT_EQ(r.strokes.size(), 2u);
    EXPECT_EQ(r.strokes[0].skill, 1);
    EXPECT_EQ(r.strokes[1].skill, -1);
}

}  // namespace
