// A kept match played back in the Replay scene: to the file's resting places, paused mid-stroke with
// the keys, stepped to the next stroke; and a file that cannot be played shows why.
#include "game/scenes/replay_scene.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/replay/match_tape.h"
#include "game/replay/replay_player.h"
#include "game/scenes/match_hud.h"
#include "match_test_support.h"

namespace {

// Each test first plays a short match and takes its tape, so playback is measured against records
// the match itself made and not against hand-written numbers.
class ReplaySceneTest : public MatchTest {
protected:
    // Two strokes played with the real cue in the game's own scene, kept as the tape has them.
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
        // The waits matter: the next stroke is aimed only once the turn has come round, and
        // m_iTurnIndex is read afresh each time because it picks the ball to strike.
        for (float power : {0.6f, 0.4f}) {
            cue->FindRedBall(&ball[gm->m_iTurnIndex]->transform(), nullptr);
            Aim(30);
            cue->CueMove(power);
            cue->Shot();
            ASSERT_TRUE(WaitTurn());
        }
        replay = MatchTape::Instance->Tape();
        // The tests below read strokes[1] and strokes.back(), so a tape of another length must
        // stop here.
        ASSERT_EQ(replay.strokes.size(), 2u);
    }
    void OpenReplay(const replay_file::Loaded& l) {
        RegisterReplayScene(l);
        engine::SceneManager::LoadScene("Replay");
        app.RunFrames(2);
    }
    // Positions by ball index, in the same order as ballpos in a record, so the two can be
    // compared entry by entry.
    std::vector<engine::Vector3> Balls() const {
        std::vector<engine::Vector3> out;
        for (int i = 0; i < 3; ++i) out.push_back(GameManager::Instance->Ball(i)->Position());
        return out;
    }
    // Down for one frame and up for the next. Without the release, a second press of the same key
    // straight after would not read as a new one.
    void Key(engine::KeyCode k) {
        engine::Input::InjectKey(k, true);
        app.RunFrames(1);
        engine::Input::InjectKey(k, false);
        app.RunFrames(1);
    }
    replay_file::Replay replay;
};

TEST_F(ReplaySceneTest, PlaysToTheRestingPlacesOfTheFile) {
    OpenReplay({replay, ""});
    ReplayPlayer* p = ReplayPlayer::Instance;
    ASSERT_NE(p, nullptr);
    // Four times the speed shortens the run; the resting places must come out the same within a
    // millimetre-sized tolerance of 1e-3.
    p->SetSpeed(4);
    ASSERT_TRUE(app.RunUntil([&] { return p->Finished(); }, 6000));
    const stActionData& end = replay.strokes.back().records.back();
    const std::vector<engine::Vector3> at = Balls();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(at[i].x, end.ballpos[i].x, 1e-3) << "ball " << i;
        EXPECT_NEAR(at[i].z, end.ballpos[i].z, 1e-3) << "ball " << i;
    }
}

TEST_F(ReplaySceneTest, PauseHoldsTheBallsMidStrokeAndNextStrokeStartsTheNext) {
    OpenReplay({replay, ""});
    ReplayPlayer* p = ReplayPlayer::Instance;
    // Into the first stroke, with a ball running.
    ASSERT_TRUE(app.RunUntil(
        [&] { return static_cast<BallCollision*>(GameManager::Instance->Ball(0))->Speed() > 1; }, 600));
    Key(engine::KeyCode::Space);
    ASSERT_TRUE(p->Paused());
    const std::vector<engine::Vector3> held = Balls();
    app.RunFrames(30);
    // Exact equality on purpose: a paused ball is not stepped at all, so 30 frames may not change
    // even the last bit.
    EXPECT_EQ(Balls()[0].x, held[0].x);
    EXPECT_TRUE(p->StrokeRunning());
    EXPECT_EQ(p->Stroke(), 0);

    // Skipping while paused moves to stroke 1 but does not resume, so the balls can be compared
    // with the first record of that stroke before anything rolls.
    Key(engine::KeyCode::RightArrow);
    EXPECT_EQ(p->Stroke(), 1);
    EXPECT_TRUE(p->Paused());
    const stActionData& start = replay.strokes[1].records.front();
    EXPECT_NEAR(Balls()[1].x, start.ballpos[1].x, 1e-4);

    // One step up gives 2. Three steps down from there must end on 0.5, the last press having no
    // further effect.
    Key(engine::KeyCode::UpArrow);
    EXPECT_EQ(p->Speed(), 2);
    Key(engine::KeyCode::DownArrow);
    Key(engine::KeyCode::DownArrow);
    Key(engine::KeyCode::DownArrow);  // no slower than half speed
    EXPECT_EQ(p->Speed(), 0.5f);
    Key(engine::KeyCode::Space);
    EXPECT_FALSE(p->Paused());
    ASSERT_TRUE(app.RunUntil([&] { return p->Finished(); }, 6000));
}

TEST_F(ReplaySceneTest, AFileThatCannotBePlayedSaysWhy) {
    OpenReplay({std::nullopt, "m.replay: the file is cut short"});
    // With no replay in the Loaded value the scene makes no player, so code that uses the instance
    // has to expect null here.
    EXPECT_EQ(ReplayPlayer::Instance, nullptr);
    engine::GameObject* reason = engine::GameObject::Find("Reason");
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->GetComponent<engine::Text>()->text, "m.replay: the file is cut short");
}

}  // namespace
