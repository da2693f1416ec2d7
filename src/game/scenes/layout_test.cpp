// The table as each menu and ball game opens it.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/match/table_world.h"
#include "game/physics/cam_shake.h"
#include "game/physics/set_table.h"
#include "game/physics/shadow_follow.h"
#include "game/physics/table_refs.h"
#include "game/scenes/table_test_support.h"

using engine::Vector3;

namespace {

constexpr float y = GameManager::kBallY;

// The ASSERT leaves only this helper, so a hidden ball is reported and the calling test goes on to
// its next check.
void ExpectAt(BallCollision* b, Vector3 p) {
    ASSERT_TRUE(b->gameObject().activeSelf()) << "ball " << b->type;
    EXPECT_NEAR((b->Position() - p).Magnitude(), 0, 1e-4f)
        << "ball " << b->type << " at " << b->Position().x << ", " << b->Position().z;
}

TEST_F(TableTest, PracticeThreeBallOpensOnTheSpotsWithBallThreeOutOfPlay) {
    Open();
    ExpectAt(ball[0], {-5, y, -1.25f});
    ExpectAt(ball[1], {-5, y, 0});
    ExpectAt(ball[2], {5, y, 0});
    EXPECT_FALSE(ball[3]->gameObject().activeSelf());
    EXPECT_FALSE(ball[3]->sphere()->collider()->Enabled()) << "nothing can touch the hidden ball";
    EXPECT_FALSE(ball[3]->m_shadow.Get()->gameObject().activeSelf());
    EXPECT_EQ(gm->m_iBallCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(ball[i]->transform().localScale().x, 8);
    // The collider's radius is the local one times the ball's scale: 0.02706 * 8 = 0.21648.
    EXPECT_NEAR(ball[0]->sphere()->collider()->Radius(), 0.02706f * 8, 1e-6f);
    app.RunSeconds(1);
    ExpectAt(ball[0], {-5, y, -1.25f});  // and they stay put on the cloth
}

// Compared with three-ball, ball 1 moves from x = -5 to 7.5 and ball 3 takes its old spot. The
// balls grow from scale 8 to 9 yet keep their centre height, because the table is built with a
// lower cloth.
TEST_F(TableTest, FourBallOpensWithTheRedsOnTheCentreLineAndLargerBalls) {
    global::gameMode.iMode = GameMode::FourBall;
    Open();
    const float y9 = y;
    ExpectAt(ball[0], {-5, y9, -1.25f});
    ExpectAt(ball[1], {7.5f, y9, 0});
    ExpectAt(ball[2], {5, y9, 0});
    ExpectAt(ball[3], {-5, y9, 0});
    EXPECT_EQ(gm->m_iBallCount, 4);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(ball[i]->transform().localScale().x, 9);
    app.RunSeconds(1);
    ExpectAt(ball[3], {-5, y9, 0});
}

// Seat 0 draws the layout and seat 1 must not, or it would overwrite the positions the room sent.
// Running InitializeBalls again under the other seat covers both cases in one match.
TEST_F(TableTest, OnlineThreeBallIsDrawnBySeatZeroAndLeftAloneOnSeatOne) {
    global::gameMode.iMenu = MenuMode::Multi;
    global::gameMode.iType = GameType::NormalMode;
    global::iMyIndex = 0;
    // A fixed seed, set before the table opens, makes the draw the same on each run.
    engine::Random::SeedShared(7);
    Open();
    EXPECT_TRUE(gm->m_bReady) << "online, the match waits for the room";
    const float xs[3] = {-5, 0, 5};
    for (int i = 0; i < 3; ++i) {
        const Vector3 p = ball[i]->Position();
        EXPECT_FLOAT_EQ(p.x, xs[i]);
        // Maps the allowed z values -1.25, 0 and 1.25 to -1, 0 and 1. These divisions leave no
        // rounding, so exact comparison works.
        const float k = p.z / 1.25f;
        EXPECT_TRUE(k == -1 || k == 0 || k == 1) << p.z;
    }
    EXPECT_FALSE(ball[3]->gameObject().activeSelf());

    // Seat 1: what the network put there stays.
    global::iMyIndex = 1;
    // Puts the balls at x = -3, -2 and -1 with z = 2, spots the draw above does not allow, so a
    // redraw would show.
    for (int i = 0; i < 3; ++i) Place(i, -3.0f + i, 2.0f);
    gm->InitializeBalls();
    for (int i = 0; i < 3; ++i) ExpectAt(ball[i], {-3.0f + i, y, 2.0f});
}

TEST_F(TableTest, MissionLaysTheStageFileRelativeToTheTable) {
    global::gameMode.iMenu = MenuMode::Mission;
    // iMissionPlay counts from 0 and the stage files from 1, so 0 opens stage 1.
    global::iMissionPlay = 0;
    Open();
    StageReadResult stage = LoadMissionStage(1);
    ASSERT_TRUE(stage.data);
    // The expected places are read through the loader, so editing the stage file does not break
    // the test.
    ExpectAt(ball[0], stage.data->ball1);
    ExpectAt(ball[1], stage.data->ball2);
    ExpectAt(ball[2], stage.data->ball3);
    EXPECT_FALSE(ball[3]->gameObject().activeSelf());
    EXPECT_EQ(gm->m_missionData.iStage, 1);
    EXPECT_TRUE(gm->m_strStageError.empty());
    EXPECT_FALSE(ball[0]->body()->IsKinematic()) << "dynamic again after the frame";
}

TEST_F(TableTest, MissingOrBrokenStageFileGivesAnEmptyTableAndSaysWhy) {
    global::gameMode.iMenu = MenuMode::Mission;
    global::iMissionPlay = 998;  // no such file
    Open();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(ball[i]->gameObject().activeSelf()) << i;
    EXPECT_NE(gm->m_strStageError.find("mission_stage_999"), std::string::npos) << gm->m_strStageError;

    const auto root = engine::Resources::Root();
    std::filesystem::create_directories(m_dir / "data");
    // The text is wrong in two ways: x is a string, and the outer brace is never closed. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(m_dir / "data" / "mission_stage_5") << "{\"ball1\": {\"x\": \"oops\"}";
    // The resource root is shared by the whole program. It is put back right after the read, or
    // later tests would look for their data in this test's folder.
    engine::Resources::SetRoot(m_dir);
    global::iMissionPlay = 4;
    gm->InitializeBalls();
    engine::Resources::SetRoot(root);
    EXPECT_NE(gm->m_strStageError.find("mission_stage_5"), std::string::npos) << gm->m_strStageError;
    EXPECT_FALSE(ball[0]->gameObject().activeSelf());
    app.RunFrames(10);  // and the match carries on
}

TEST_F(TableTest, TableIsTaggedAndLayeredForTheRefereeAndTheAimGuide) {
    Open();
    int cushion = 0, cushion2 = 0;
    for (const auto& c : engine::physics::PhysicsScene::Get().World().Colliders()) {
        if (c->Tag() == "Cushion") {
            ++cushion;
            // The centre's distance from the middle less half the depth gives the inner face, so
            // one check against the nose line at z = 5 serves both sides.
            EXPECT_NEAR(std::fabs(c->GetBox().centre.z) - c->GetBox().halfExtents.z, 5, 1e-5f);
            EXPECT_EQ(c->Layer(), TableLayers::NameToLayer("cusion"));
        }
        if (c->Tag() == "Cushion2") {
            ++cushion2;
            EXPECT_NEAR(std::fabs(c->GetBox().centre.x) - c->GetBox().halfExtents.x, 10, 1e-5f);
        }
    }
    EXPECT_EQ(cushion, 2);
    EXPECT_EQ(cushion2, 2);
    EXPECT_EQ(ball[0]->sphere()->collider()->Tag(), "Ball");
    EXPECT_EQ(ball[0]->sphere()->collider()->Layer(), TableLayers::NameToLayer("ball"));
}

}  // namespace

namespace {

TEST(SetTableSkin, FollowsTheMenuTheStageAndTheRoom) {
    struct Case {
        int menu, stage, room, skin;
    };
    // The columns are menu, stage, room and expected skin. Practice gives skin 1 even with a stage
    // and a room set; online, rooms 0 and 1 share skin 2, while room 7 gives skin 1.
    const Case cases[] = {
        {MenuMode::Practice, 35, 3, 1}, {MenuMode::Mission, 0, 0, 1}, {MenuMode::Mission, 19, 0, 2},
        {MenuMode::Mission, 45, 0, 1},  {MenuMode::Multi, 0, 0, 2},   {MenuMode::Multi, 0, 1, 2},
        {MenuMode::Multi, 0, 2, 3},     {MenuMode::Multi, 0, 4, 4},   {MenuMode::Multi, 0, 7, 1},
    };
    for (const Case& c : cases) {
        GameModeData m;
        m.iMenu = c.menu;
        m.iStage = c.stage;
        m.iRoom = c.room;
        EXPECT_EQ(SetTable::SkinNumber(m), c.skin) << c.menu << " " << c.stage << " " << c.room;
    }
}

}  // namespace

TEST_F(TableTest, TheDrawnTableOnSkinTwoHasBlueRedsAndTheCameraOnItsShakeRig) {
    global::gameMode.iMenu = MenuMode::Multi;
    global::gameMode.iRoom = 0;  // skin 2
    // Visuals must be on here, because the ball renderers checked below are built only then.
    RegisterGameScene({.visuals = true});
    engine::SceneManager::LoadScene("Game");
    app.RunFrames(2);
    gm = GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    for (int i = 0; i < 4; ++i) {
        auto* b = static_cast<BallCollision*>(gm->balls[i]);
        ASSERT_NE(b->m_MeshRender, nullptr) << i;
        // Balls 2 and 3 are the reds and report colour 1; the two cue balls report 0.
        EXPECT_EQ(b->Getcolor(), i >= 2 ? 1 : 0) << i;
    }
    EXPECT_EQ(static_cast<BallCollision*>(gm->balls[2])->m_MeshRender->material->name,
              "image/table/ball_blue");
    engine::GameObject* cam = engine::GameObject::Find("Main Camera");
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(cam->transform().parent(), nullptr);
    EXPECT_NE(cam->transform().parent()->gameObject().GetComponent<CamShake>(), nullptr);
    EXPECT_NE(TableRefs::Instance, nullptr);
    EXPECT_EQ(TableRefs::Instance->cushions.size(), 4u);
}
