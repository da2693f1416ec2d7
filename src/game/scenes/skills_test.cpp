// The four skills on the real fight table: arming, what each does to the stroke, and the checks when
// the balls stop; and the selector's answer to a skill that cannot be used.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/core/snd_ui.h"
#include "game/core/sound_out.h"
#include "game/physics/ball_crash.h"
#include "game/physics/cam_shake.h"
#include "game/physics/follow_jetpack.h"
#include "game/physics/move_blade.h"
#include "game/physics/skill_item.h"
#include "game/physics/skill_item_mgr.h"
#include "game/player/my_info.h"
#include "game/scenes/match_test_support.h"
#include "game/scenes/skill_scene.h"

using engine::Vector3;

namespace {

class SkillTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        global::gameMode.iType = GameType::FightMode;
        Open();
        gm->Use({.sound = &snd});
    }
    void TearDown() override {
        MyInfo::current.reset();
        MatchTest::TearDown();
    }
    // The cue ball at (x, z) aimed along +x, struck at the share of full power given.
    BallCollision* StrikeFrom(float x, float z, float power) {
        BallCollision* mine = ball[gm->CueBallIndex()];
        mine->SetPosition({x, GameManager::kBallY, z});
        mine->Halt();
        cue->FindRedBall(&mine->transform(), nullptr);
        Aim(0);
        cue->CueMove(power);
        cue->Shot();
        return mine;
    }
    bool WaitStrokeEnd() {
        return app.RunUntil([&] { return !gm->bRunningBall; }, 60 * 30);
    }
    int Sounds(int id) const { return snd.Count(SoundRecorder::Kind::Effect, id); }

    SoundRecorder snd;
};

TEST_F(SkillTest, NoSkillIsArmedWhileBallsRollOrTwiceForOneStroke) {
    StrikeFrom(-6, 0, 0.5f);
    app.RunFrames(5);
    ASSERT_TRUE(gm->bRunningBall);
    gm->OnClickSkill(3);
    EXPECT_FALSE(gm->m_bSkill);
    EXPECT_EQ(Sounds(SNDUI::SKILL_START), 0);
    ASSERT_TRUE(WaitTurn());

    gm->OnClickSkill(2);
    gm->OnClickSkill(3);
    EXPECT_EQ(gm->m_iSKillIndex, 2) << "the first pick holds";
    EXPECT_EQ(Sounds(SNDUI::SKILL_START), 1);
    for (int bad : {-1, 4}) {
        gm->SkillEnd();
        gm->OnClickSkill(bad);
        EXPECT_FALSE(gm->m_bSkill) << bad;
    }
}

TEST_F(SkillTest, GrowHoldsEveryBallWhileItGrowsAndGivesTheSizeBackWhenTheyStop) {
    gm->OnClickSkill(3);
    ball[2]->body()->SetVelocity({3, 0, 0});
    // A stroke now would be swallowed by the held balls: the cue waits for the grow.
    EXPECT_FALSE(gm->IsEnableCue());
    cue->CueMove(0.5f);
    cue->Shot();
    EXPECT_FALSE(gm->bRunningBall) << "no stroke while the balls grow";
    app.RunSeconds(0.3f);
    EXPECT_EQ(ball[2]->Speed(), 0) << "held still while growing";
    app.RunSeconds(0.5f);
    EXPECT_TRUE(gm->IsEnableCue());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ball[i]->transform().localScale().x, 11, 1e-3f) << "ball " << i;
    EXPECT_NEAR(cue->ballChecker->localScale().x, 0.242f, 1e-4f);
    // The cue is aimed anew at the grown ball, and its guide sweeps with the grown radius.
    EXPECT_NEAR(cue->cueBallRadius, ball[0]->sphere()->radius() * 11, 1e-5f);
    EXPECT_FALSE(ball[0]->m_bOnFreezeTime);

    StrikeFrom(-6, 2, 0.4f);
    ASSERT_TRUE(WaitTurn());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ball[i]->transform().localScale().x, 8, 1e-3f) << "ball " << i;
    EXPECT_NEAR(cue->ballChecker->localScale().x, 0.23f, 1e-4f);
    EXPECT_EQ(gm->m_iSKillIndex, -1);
}

TEST_F(SkillTest, TheBreakerBreaksOnlyTheFirstBallItMeetsAndPutsItBackWhereItBroke) {
    Place(1, 100, 20);
    Place(2, 0, 0.3f);  // a thin cut: the white goes on past where the red broke
    gm->OnClickSkill(0);
    ASSERT_TRUE(BallCrash::Instance->m_bSkillEnable);
    StrikeFrom(-4, 0, 0.5f);
    ASSERT_TRUE(app.RunUntil([&] { return ball[2]->m_bCrash; }, 300));
    EXPECT_EQ(gm->HitList.front(), 2) << "the contact counts before the ball breaks";
    EXPECT_EQ(Sounds(SNDUI::BOMB), 1);
    const Vector3 broke = ball[2]->m_posCrash;
    EXPECT_LT(ball[2]->Position().y, -100) << "the ball is gone";
    EXPECT_FALSE(gm->m_bSkill) << "the break ends the skill";

    // A second ball touched in the same stroke stays whole.
    Place(1, 3, 3);
    ball[1]->CrashBall();
    EXPECT_FALSE(ball[1]->m_bCrash);

    app.RunSeconds(0.1f);
    EXPECT_TRUE(BallCrash::Instance->bBomb);
    ASSERT_NE(CamShake::Instance, nullptr);
    EXPECT_TRUE(CamShake::Instance->isShaking);
    EXPECT_FLOAT_EQ(CamShake::Instance->shakeStrength.x, 0.4f);
    // The shards have flown apart.
    float spread = 0;
    for (auto* rb : BallCrash::Instance->m_rigid)
        spread = std::max(spread, (rb->transform().position() - broke).Magnitude());
    EXPECT_GT(spread, 0.3f);

    ASSERT_TRUE(WaitTurn());
    EXPECT_FALSE(ball[2]->m_bCrash);
    EXPECT_NEAR((ball[2]->Position() - broke).Magnitude(), 0, 1e-4f) << "back where it broke";
    EXPECT_EQ(Sounds(SNDUI::SHINE), 1);
    EXPECT_FALSE(BallCrash::Instance->m_bRun);
    EXPECT_LT(BallCrash::Instance->transform().position().x, -1000) << "the shards are put away";
}

// "Again" after a break: the ball is whole again at its spot before the stroke, and stays there.
TEST_F(SkillTest, AgainAfterABreakGivesTheBallBackWhole) {
    Place(1, 100, 20);
    Place(2, 0, 0.3f);
    gm->OnClickSkill(0);
    StrikeFrom(-4, 0, 0.5f);
    ASSERT_TRUE(app.RunUntil([&] { return ball[2]->m_bCrash; }, 300));
    gm->OnClickAgainShot();
    EXPECT_FALSE(ball[2]->m_bCrash);
    EXPECT_FALSE(ball[2]->body()->IsKinematic());
    ASSERT_TRUE(WaitStrokeEnd());
    EXPECT_NEAR((ball[2]->Position() - Vector3(0, GameManager::kBallY, 0.3f)).Magnitude(), 0, 1e-3f);
    EXPECT_FALSE(BallCrash::Instance->m_bRun);
}

TEST_F(SkillTest, TheBoosterAcceleratesTheCueBallAlongItsPathForFiveSeconds) {
    // The same stroke without and with the booster: after 0.5 s the boosted ball is faster by up to
    // Cueforce units/s for each second.
    float plain = 0, boosted = 0;
    BallCollision* mine = nullptr;
    for (bool boost : {false, true}) {
        for (int i = 0; i < 3; ++i)
            if (i != gm->CueBallIndex()) Place(i, 100, 20.0f * i);
        if (boost) {
            gm->OnClickSkill(1);
            ASSERT_TRUE(FollowJetpack::Instance->Shown());
        }
        mine = StrikeFrom(-9, 0, 0.4f);
        app.RunSeconds(0.5f);
        (boost ? boosted : plain) = mine->Speed();
        if (!boost) {
            ASSERT_TRUE(WaitTurn());
        }
    }
    EXPECT_EQ(mine->m_iSkillType, 1);
    EXPECT_FLOAT_EQ(mine->m_fSkillPower, cue->Cueforce);
    EXPECT_TRUE(FollowJetpack::Instance->Firing());
    // Pushed at its centre, a rolling ball gains 5/7 of the push (the cloth turns the rest into
    // spin), a sliding one all of it.
    const float gain = boosted - plain, full = cue->Cueforce * 0.5f;
    EXPECT_GT(gain, full * 5.0f / 7.0f * 0.9f);
    EXPECT_LT(gain, full * 1.1f);

    app.RunSeconds(4.4f);
    EXPECT_EQ(mine->m_iSkillType, 1);
    app.RunSeconds(0.2f);
    EXPECT_EQ(mine->m_iSkillType, -1) << "the boost stops after 5 s";
    ASSERT_TRUE(WaitStrokeEnd());
    EXPECT_FALSE(FollowJetpack::Instance->Shown()) << "the jet goes with the stroke";
}

TEST_F(SkillTest, TheBladeFollowsTheCueBallUntilTheBallsStop) {
    Place(1, 100, 20);
    Place(2, 100, 40);
    gm->OnClickSkill(2);
    MoveBlade* blade = MoveBlade::Instance;
    ASSERT_TRUE(blade->m_bRun);
    app.RunSeconds(0.6f);
    EXPECT_NEAR(blade->m_trans->localScale().x, MoveBlade::kScale, 1e-3f);
    StrikeFrom(-6, 0, 0.3f);
    app.RunSeconds(0.5f);
    const Vector3 d = blade->transform().position() - ball[0]->Position();
    EXPECT_LT(d.Magnitude(), 1e-3f);
    EXPECT_EQ(gm->Mode().skill, 2) << "the referee doubles this stroke's damage";
    ASSERT_TRUE(WaitTurn());
    EXPECT_FALSE(blade->m_bRun);
    EXPECT_FALSE(blade->m_view->activeSelf());
}

TEST_F(SkillTest, TheSelectorArmsOwnedSkillsAndAnswersTheOthersWithABalloon) {
    MyInfo::current = std::make_unique<MyInfo>();
    MyInfo::current->Info.iLevel = 12;
    MyInfo::current->PurchasedSkill(3);  // bought, but the level is too low
    engine::GameObject* canvas = gm->gameObject().scene()->CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    BuildSkillHud(&canvas->transform(), *gm, nullptr, nullptr);
    app.RunFrames(2);
    SkillItemMgr* mgr = SkillItemMgr::Instance;
    ASSERT_NE(mgr, nullptr);
    mgr->ShowSkillItem(0);
    mgr->ShowSkillItem(0);
    EXPECT_FALSE(mgr->m_bOpen) << "a second press closes it";

    auto item = [&](int i) {
        for (engine::Transform* t : mgr->transform().children())
            if (auto* it = t->gameObject().GetComponent<SkillItem>(); it && it->m_iIndex == i) return it;
        return static_cast<SkillItem*>(nullptr);
    };
    struct Case {
        int skill;
        bool locked, usable;
    } cases[] = {{1, false, false}, {2, true, false}, {3, true, false}, {0, false, true}};
    const std::string refused = global::GetValue("NOT_ENOUGH_LEVEL");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        SkillItem* it = item(c.skill);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->m_bLock, c.locked);
        mgr->ShowSkillItem(0);
        SkillItemMgr::ClickItem(c.skill);
        EXPECT_EQ(gm->m_bSkill, c.usable);
        EXPECT_EQ(mgr->m_bOpen, !c.usable);
        if (!c.usable) {
            EXPECT_EQ(it->m_txtinfo->text, refused);
            EXPECT_TRUE(it->m_info->activeSelf());
            mgr->ClickClose();
        }
    }
    EXPECT_EQ(gm->m_iSKillIndex, 0);
    EXPECT_EQ(item(0)->m_txtCoin->text, global::GetValue("USE_AVAILABLE"));
}

}  // namespace
