// The referee fed with written-out contact logs: every verdict of both rule sets, fight damage, and the
// captions, banners and sounds that go with them.
#include <gtest/gtest.h>

#include "game/match/match_test_fixture.h"

namespace {

// Opens a local two-player three-ball table, so the logs run through the real controller and
// panels and not just the referee.
class ThreeBallRulesTest : public MatchFixture {
protected:
    void SetUp() override { Open(MenuMode::Practice, GameMode::ThreeBall, GameType::DoubleMode); }
};

struct ThreeCase {
    const char* name;
    const char* log;
    int turn;
    int success, points, bank, extra;
    const char* caption;  // the large caption's key; "" when none
    const char* banner;
    bool turnChange;
};

// Checks each log in the controller's fields, the verdict and the global score together. A kiss is
// written as two k entries, so k,k is one and k,k,k,k two. One kiss or repeated touch before the
// second ball gives extra 2 with LUCKY1; two give extra 1 with LUCKY2.
TEST_F(ThreeBallRulesTest, VerdictsOfContactLogs) {
    const ThreeCase cases[] = {
        {"A, three cushions, B", "2,10,10,10,1", 0, 1, 1, 0, 0, "THREE-4", "THREECU", false},
        {"two cushions, A, a cushion, B", "10,10,2,10,1", 0, 1, 2, 2, 0, "2GARAK-4", "2GARAK", false},
        {"one cushion first", "10,2,10,10,1", 0, 1, 2, 1, 0, "1GARAK-4", "1GARAK", false},
        {"four cushions before any ball", "10,10,10,10,2,1", 0, 1, 2, 3, 0, "3GARAK-4", "3GARAK", false},
        {"A, B with two cushions", "2,10,10,1", 0, 0, 0, 0, 0, "", "", true},
        {"A, B with no cushion", "2,1", 0, 0, 0, 0, 0, "", "", true},
        {"A twice before B", "2,10,2,10,10,1", 0, 1, 1, 0, 2, "LUCKY1", "THREECU", false},
        {"a kiss before B", "2,k,k,10,10,10,1", 0, 1, 1, 0, 2, "LUCKY1", "THREECU", false},
        {"A three times before B", "2,2,10,2,10,10,1", 0, 1, 1, 0, 1, "LUCKY2", "THREECU", false},
        {"two kisses before B", "2,k,k,k,k,10,10,10,1", 0, 1, 1, 0, 1, "LUCKY2", "THREECU", false},
        {"only one ball", "2,10,10,10,10,2", 0, -1, 0, 0, 0, "", "", true},
        {"nothing at all", "", 0, -1, 0, 0, 0, "", "", true},
        {"seat 1 plays the yellow", "0,10,10,10,2", 1, 1, 1, 0, 0, "THREE-4", "THREECU", false},
        {"contacts after the verdict change nothing", "2,10,1,10,10,1,2,2", 0, 0, 0, 0, 0, "", "", true},
        {"a scored stroke stays scored", "2,10,10,10,1,2,2,k,k", 0, 1, 1, 0, 0, "THREE-4", "THREECU", false},
    };
    for (const ThreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The score checks below expect this row's points alone, so totals from earlier rows must
        // be gone.
        global::ClearMatch();
        rec->banners.clear();
        Feed(c.log, c.turn);
        const StrokeVerdict& v = gm->m_verdict;
        EXPECT_EQ(gm->m_iSuccess, c.success);
        EXPECT_EQ(v.points, c.points);
        EXPECT_EQ(v.bank, c.bank);
        EXPECT_EQ(v.extra, c.extra);
        EXPECT_EQ(v.caption, c.caption);
        EXPECT_EQ(v.bannerTitle, c.banner);
        EXPECT_EQ(gm->m_bTurnChange, c.turnChange);
        EXPECT_EQ(global::score[c.turn].iScore, c.points);
        // Only a stroke worth 2 points, which in this table means one with a cushion before the
        // first ball, counts as a double score.
        EXPECT_EQ(global::score[c.turn].iDoubleScoreCount, c.points == 2 ? 1 : 0);
        // Strokes left open at -1 have no caption check; a decided stroke must show one result
        // caption, even when contacts follow the verdict.
        if (c.success == 1) {
            EXPECT_EQ(v.captions, std::vector<int>{100});
        } else if (c.success == 0) {
            EXPECT_EQ(v.captions, std::vector<int>{200});
        }
    }
}

TEST_F(ThreeBallRulesTest, AScoreReachesThePanelWithBannerAndCheers) {
    // Drops whatever opening the table recorded, so the counts below belong to this stroke.
    rec->banners.clear();
    rec->sound.calls.clear();
    Feed("10,10,2,10,1");
    EXPECT_EQ(panel[0]->m_iScore, 2);
    EXPECT_EQ(panel[0]->m_iHitScore, 2);
    EXPECT_EQ(panel[1]->m_iScore, 0);
    ASSERT_EQ(rec->banners.size(), 1u);
    EXPECT_EQ(rec->banners[0].title, "2GARAK");
    EXPECT_EQ(rec->banners[0].sub, "GETSCORE") << "no localisation: the key reads as itself";
    EXPECT_EQ(Count(SNDUI::HITBALL), 1);
    EXPECT_EQ(Count(SNDUI::SUCCESS), 1);
    int cheers = 0;
    // The cheer is picked at random from four consecutive codes, so the test counts hits in the
    // range instead of naming one.
    for (int s : Sounds()) cheers += s >= SNDUI::YES_1 && s <= SNDUI::YES_1 + 3;
    EXPECT_EQ(cheers, 1);
}

TEST_F(ThreeBallRulesTest, FightDamage) {
    // The mode is switched after the table was opened. That works because the panel's energy and
    // power methods read global::gameMode on every call.
    global::gameMode.iMenu = MenuMode::Multi;
    global::gameMode.iType = GameType::FightMode;
    struct Case {
        const char* log;
        int skill;
        // For 10,10,10,2,2,1 the points are 2, the bank 3 and the extra 2: 40 + 10 + 10 = 60, or
        // 120 with skill 2. A third touch of ball 2 lowers the extra to 1 and the damage to 55.
        int damage;
    } cases[] = {
        {"2,10,10,10,1", -1, 20},      // plain
        {"10,2,10,10,1", -1, 40},      // one-cushion bank
        {"10,10,2,10,1", -1, 45},      // two-cushion bank
        {"10,10,10,2,2,1", -1, 60},    // three-cushion bank with "LUCKY1"
        {"10,10,10,2,2,1", 2, 120},    // the same with the damage skill
        {"10,10,10,2,2,2,1", -1, 55},  // three-cushion bank with "LUCKY2"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        panel[1]->m_fEnergy = 1000;
        // The maximum has to be raised along with the energy, because SetEnergy clamps to it. At
        // the usual 100 the 120 row would also empty the gauge and end the match.
        panel[1]->m_fEnergyMax = 1000;
        panel[1]->m_fPower = 0;
        ContactLog::BeginStroke(*gm);
        // Set between BeginStroke and Feed, so that it is in place when the contacts are judged;
        // it is put back to -1 after the row so the next one starts without a skill.
        gm->m_iSKillIndex = c.skill;  // armed for this stroke
        ContactLog::Feed(*gm, ContactLog::Parse(c.log, 0, false));
        EXPECT_EQ(gm->m_verdict.damage, c.damage);
        EXPECT_FLOAT_EQ(panel[1]->m_fEnergy, 1000.0f - static_cast<float>(c.damage));
        // The 30 comes from ReduceEnergy, which pays the seat that was hit, starting here from 0.
        EXPECT_FLOAT_EQ(panel[1]->m_fPower, 30) << "the damaged seat's power gauge gains 30";
        ASSERT_FALSE(rec->banners.empty());
        EXPECT_EQ(rec->banners.back().sub, "GETSCORE_DAMAGE");
        gm->m_iSKillIndex = -1;
    }
}

// The same log costs 40 in a fight. In DoubleMode the verdict's damage is 0 and the opponent's
// energy stays put.
TEST_F(ThreeBallRulesTest, NoDamageOutsideTheFight) {
    panel[1]->m_fEnergy = 100;
    Feed("10,2,10,10,1");
    EXPECT_EQ(gm->m_verdict.damage, 0);
    EXPECT_FLOAT_EQ(panel[1]->m_fEnergy, 100);
}

TEST_F(ThreeBallRulesTest, BadLogsAreRefusedWithTheItemNamed) {
    // For cue ball 0 in three-ball: an unknown letter, a ball that is not on the table, the cue
    // ball itself, an empty item, a negative number and a trailing comma.
    for (const char* bad : {"2,x", "2,3", "0", "2,,1", "2,-1", "2,"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ContactLog::Parse(bad, 0, false), std::invalid_argument);
    }
    try {
        ContactLog::Parse("2,7", 0, false);
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"7\""), std::string::npos) << e.what();
    }
    // Ball 3 is refused in the three-ball list above but valid here, since four-ball plays with
    // it.
    EXPECT_EQ(ContactLog::Parse("3,10,k", 0, true), (std::vector<int>{3, 10, ContactLog::kKiss}));
}

class FourBallRulesTest : public MatchFixture {
protected:
    void SetUp() override { Open(MenuMode::Practice, GameMode::FourBall, GameType::DoubleMode); }
    // The stroke's last word when the balls stop.
    float End() { return gm->JudgeStrokeEnd(); }
};

TEST_F(FourBallRulesTest, BothRedsScoreWhenTheBallsStop) {
    // The target comes from the panel's local set-up; the stroke must stay short of it, or the
    // banner would be the one for the last point.
    ASSERT_EQ(panel[0]->m_iLimitScore, 10);
    Feed("10,2,3");
    EXPECT_EQ(gm->m_iSuccess, 1);
    // The contacts already decide success, but the opponent's ball could still be touched, so the
    // point is held until End.
    EXPECT_EQ(panel[0]->m_iScore, 0) << "no point before the balls stop";
    EXPECT_EQ(End(), 3);
    EXPECT_EQ(panel[0]->m_iScore, 1);
    EXPECT_EQ(global::score[0].iScore, 1);
    EXPECT_FALSE(gm->m_bTurnChange) << "the shooter plays again";
    ASSERT_FALSE(rec->banners.empty());
    EXPECT_TRUE(rec->banners.back().quick);
    EXPECT_EQ(rec->banners.back().title, "1SCORE");
    EXPECT_EQ(gm->m_verdict.captions, (std::vector<int>{300, 100})) << "HIT, then WOW";
}

// Covers strokes that earn no point. Off the last point, touching the opponent's ball or nothing
// at all raises the target from 10 to 11 with a penalty banner; on the last point the same
// mistakes only pass the turn. One red alone passes the turn without a penalty.
TEST_F(FourBallRulesTest, FoulsAndPenalties) {
    struct Case {
        const char* name;
        const char* log;
        bool last;
        int success;      // after the contacts
        int limit;        // the shooter's target after the stroke
        bool turnChange;  // after the stroke
        int lastCaption;  // the last caption shown
        const char* banner;
    } cases[] = {
        {"the opponent's ball first", "1,2,3", false, 0, 11, true, 200, "FUCKING"},
        {"the opponent's ball after both reds", "2,3,10,1", false, 0, 11, true, 200, "FUCKING"},
        {"the opponent's ball on the last point", "2,1", true, 0, 10, true, 400, ""},
        {"nothing touched", "10,10", false, -1, 11, true, 0, "FUCKING"},
        {"nothing touched on the last point", "10", true, -1, 10, true, 0, ""},
        {"one red only", "10,2,10", false, -1, 10, true, 300, ""},
        {"last point, both reds, two cushions", "2,10,10,3", true, 0, 10, true, 400, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A penalty row leaves the target at 11, so both panel values are set anew for each log.
        panel[0]->m_iLimitScore = 10;
        panel[0]->m_bLastScore = c.last;
        rec->banners.clear();
        Feed(c.log);
        // Read before End, while success still reflects the contacts alone.
        EXPECT_EQ(gm->m_iSuccess, c.success);
        End();
        EXPECT_EQ(panel[0]->m_iLimitScore, c.limit);
        EXPECT_EQ(gm->m_bTurnChange, c.turnChange);
        EXPECT_EQ(panel[0]->m_iScore, 0);
        const std::vector<int>& caps = gm->m_verdict.captions;
        // 0 stands for no caption at all, as in the rows where no ball was touched.
        EXPECT_EQ(caps.empty() ? 0 : caps.back(), c.lastCaption);
        EXPECT_EQ(rec->banners.empty() ? "" : rec->banners.back().title, c.banner);
    }
}

TEST_F(FourBallRulesTest, TheFinishingShotWinsTheMatch) {
    panel[0]->m_bLastScore = true;
    Feed("2,10,10,10,3", 0);
    EXPECT_EQ(gm->m_iSuccess, 2);
    // The large caption is THREE while the balls roll and becomes LAST at the stroke end, so it is
    // checked on both sides of End.
    EXPECT_EQ(gm->m_verdict.caption, "THREE");
    EXPECT_EQ(gm->m_verdict.captions, (std::vector<int>{300, 500, 100}));
    // The winning contact alone must not finish the match; the result is reported once the balls
    // have stopped.
    EXPECT_TRUE(rec->results.empty());
    End();
    EXPECT_EQ(rec->results, std::vector<int>{1}) << "the other seat loses";
    EXPECT_TRUE(gm->m_bGameOver);
    EXPECT_EQ(rec->banners.back().title, "FINISH");
    EXPECT_EQ(gm->m_verdict.caption, "LAST");
}

// Seat 1 goes from 1 to 2 with a target of 2. SetScore then finds the score equal to the target
// and sets m_bLastScore instead of ending the match, so no result is recorded.
TEST_F(FourBallRulesTest, ReachingTheTargetPutsTheSeatOnItsLastPoint) {
    panel[1]->m_iLimitScore = 2;
    panel[1]->m_iScore = 1;
    Feed("3,10,2", 1);
    End();
    EXPECT_EQ(panel[1]->m_iScore, 2);
    EXPECT_TRUE(panel[1]->m_bLastScore);
    EXPECT_EQ(rec->banners.back().title, "LAST");
    EXPECT_EQ(rec->banners.back().sub, "THREECU_2");
    EXPECT_TRUE(rec->results.empty()) << "the last point is still to be made";
}

// The same log as the finishing shot, but off the last point: success is 1 rather than 2, while
// the THREE caption and a single success sound still come at the contact.
TEST_F(FourBallRulesTest, ThreeCushionsOnTheWayCheer) {
    Feed("2,10,10,10,3");
    EXPECT_EQ(gm->m_iSuccess, 1);
    EXPECT_EQ(gm->m_verdict.caption, "THREE");
    EXPECT_EQ(Count(SNDUI::SUCCESS), 1);
}

}  // namespace
