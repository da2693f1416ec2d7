// The referee on its own: written-out strokes judged without a scene, controller or panel.
#include <gtest/gtest.h>

#include "game/core/game_mode.h"
#include "game/core/snd_ui.h"
#include "game/match/contact_log.h"
#include "game/match/rules.h"

namespace {

// Defaults to a local two-player game, where no fight damage and no mission result come into play.
RefereeMode Three(int type = GameType::DoubleMode, int menu = MenuMode::Practice) {
    return {.game = GameMode::ThreeBall, .type = type, .menu = menu};
}
RefereeMode Four() {
    return {.game = GameMode::FourBall, .type = GameType::DoubleMode, .menu = MenuMode::Practice};
}

// Counts the acts of one kind; a code of -1 matches any code, for kinds such as Cheer where the
// code does not matter.
int Count(const StrokeVerdict& v, RefereeAct::Kind kind, int code = -1) {
    int n = 0;
    for (const RefereeAct& a : v.acts) n += a.kind == kind && (code == -1 || a.code == code);
    return n;
}

// Each row is a whole stroke, judged to the end of the stroke, with the verdict expected from it.
// In these rows the turn passes exactly when success is 0 or -1 and stays when it is 1 or 2.
TEST(Referee, VerdictsOfWrittenOutStrokes) {
    struct Case {
        const char* name;
        const char* log;
        RefereeMode mode;
        int success, points, bank, extra, damage;
        const char* banner;  // title / sub, "" when none
        const char* sub;
        // The numbers belong to two sets: in three-ball rows 100 and 200 are CaptionCode success
        // and failure, in four-ball rows they are GameMsgCode wow and miss.
        std::vector<int> captions;
        bool turnChange;
    };
    RefereeMode fight = Three(GameType::FightMode, MenuMode::Multi);
    RefereeMode fightSkill = fight;
    // Skill 2 doubles the damage. The bank shot below is worth 2 * 20 + (2 * 5 - 5) = 45, so the
    // row expects 90.
    fightSkill.skill = 2;
    RefereeMode seat1 = Three();
    // Ball 1 is now the shooter's own, so ball 0 takes its place as the other ball: an object ball
    // in three-ball, a foul in four-ball.
    seat1.cueBall = 1;
    RefereeMode last = Four();
    // On the last point both reds are not enough. The rows show three cushions between them giving
    // success 2, and a single cushion giving 0 with caption 400.
    last.lastPoint = true;
    RefereeMode makesLast = Four();
    // The shooter is not on the last point yet, but this stroke's point will put it there, so the
    // banner changes from 1SCORE to LAST while success stays 1.
    makesLast.pointMakesLast = true;
    RefereeMode four1 = Four();
    four1.cueBall = 1;
    four1.score = 4;
    const Case cases[] = {
        {"three-ball point", "2,10,10,10,1", Three(), 1, 1, 0, 0, 0, "THREECU", "GETSCORE", {100}, false},
        {"bank shot", "10,10,2,10,1", Three(), 1, 2, 2, 0, 0, "2GARAK", "GETSCORE", {100}, false},
        {"two cushions only", "2,10,10,1", Three(), 0, 0, 0, 0, 0, "", "", {200}, true},
        {"one ball only", "2,10,10,10", Three(), -1, 0, 0, 0, 0, "", "", {}, true},
        {"a kiss makes it lucky",
         "2,k,k,10,10,10,1",
         Three(),
         1,
         1,
         0,
         2,
         0,
         "THREECU",
         "GETSCORE",
         {100},
         false},
        {"seat 1's cue ball", "0,10,10,10,2", seat1, 1, 1, 0, 0, 0, "THREECU", "GETSCORE", {100}, false},
        {"fight: damage", "2,10,10,10,1", fight, 1, 1, 0, 0, 20, "THREECU", "GETSCORE_DAMAGE", {100}, false},
        {"fight: bank 3 and lucky",
         "10,10,10,2,k,k,1",
         fight,
         1,
         2,
         3,
         2,
         60,
         "3GARAK",
         "GETSCORE_DAMAGE",
         {100},
         false},
        {"fight: skill 2 doubles",
         "10,10,2,10,1",
         fightSkill,
         1,
         2,
         2,
         0,
         90,
         "2GARAK",
         "GETSCORE_DAMAGE",
         {100},
         false},
        {"mission cleared",
         "2,10,10,10,1",
         Three(GameType::Mission, MenuMode::Mission),
         1,
         1,
         0,
         0,
         0,
         "THREECU",
         "STAGE_CLEAR",
         {100},
         false},
        {"four-ball point", "2,3", Four(), 1, 1, 0, 0, 0, "1SCORE", "TOTAL_SCORE", {300, 100}, false},
        {"the point that puts on the last",
         "2,3",
         makesLast,
         1,
         1,
         0,
         0,
         0,
         "LAST",
         "THREECU_2",
         {300, 100},
         false},
        {"the opponent's ball", "2,1", Four(), 0, 0, 0, 0, 0, "FUCKING", "PENALTY", {300, 200}, true},
        {"seat 1 touches ball 0", "0", four1, 0, 0, 0, 0, 0, "FUCKING", "PENALTY", {200}, true},
        {"nothing touched", "10,10", Four(), -1, 0, 0, 0, 0, "FUCKING", "PENALTY", {}, true},
        {"one red", "2,10", Four(), -1, 0, 0, 0, 0, "", "", {300}, true},
        {"last point made", "2,10,10,10,3", last, 2, 0, 0, 0, 0, "FINISH", "WINNER", {300, 500, 100}, false},
        {"last point short of cushions", "2,10,3", last, 0, 0, 0, 0, 0, "", "", {300, 400}, true},
        {"last point: the opponent's ball", "1", last, 0, 0, 0, 0, 0, "", "", {400}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool four = c.mode.game == GameMode::FourBall;
        // The same flag picks the parser's rules and the referee's, and the cue ball goes to both,
        // so a log cannot be read for one game and judged for another.
        const StrokeVerdict v = referee::Judge(ContactLog::Parse(c.log, c.mode.cueBall, four), c.mode);
        EXPECT_EQ(v.success, c.success);
        EXPECT_EQ(v.points, c.points);
        EXPECT_EQ(v.bank, c.bank);
        EXPECT_EQ(v.extra, c.extra);
        EXPECT_EQ(v.damage, c.damage);
        EXPECT_EQ(v.bannerTitle, c.banner);
        EXPECT_EQ(v.bannerSub, c.sub);
        EXPECT_EQ(v.captions, c.captions);
        EXPECT_EQ(v.turnChange, c.turnChange);
    }
}

// Checks the side of a verdict the table leaves out: how often an act is listed, and at which step
// points, penalty and loser are set.
TEST(Referee, WhatAPointDoesAndWhen) {
    // Three-ball: decided at the second ball; nothing after it counts again.
    StrokeVerdict v = referee::Judge(ContactLog::Parse("2,10,10,10,1,2,10", 0, false), Three());
    // The log goes on after ball 1 with another touch of ball 2. Judge gathers the acts of all
    // steps, so a second award would show up as a count of 2.
    EXPECT_EQ(Count(v, RefereeAct::Kind::Caption, CaptionCode::kSuccess), 1);
    EXPECT_EQ(Count(v, RefereeAct::Kind::Sound, SNDUI::SUCCESS), 1);
    EXPECT_EQ(Count(v, RefereeAct::Kind::Cheer), 1);
    EXPECT_EQ(v.caption, "THREE-4");
    EXPECT_EQ(v.mission, -1) << "not a mission";

    // Four-ball: points wait for the balls to stop, and the turn flow waits for the banner.
    v = referee::Judge(ContactLog::Parse("2,3", 0, true), Four(), false);
    EXPECT_EQ(v.points, 0);
    v = referee::OnStrokeEnd(v, {2, 3}, Four());
    EXPECT_TRUE(v.scored);
    EXPECT_EQ(v.points, 1);
    EXPECT_FLOAT_EQ(v.wait, 3);
    // OnStrokeEnd clears the acts of earlier steps first, so the only act left is the banner for
    // the point.
    ASSERT_EQ(v.acts.size(), 1u);
    EXPECT_TRUE(v.acts[0].quick);
    EXPECT_EQ(v.acts[0].args, std::vector<std::string>{"1"}) << "the run so far plus this point";

    // The last point made ends the match: the other seat loses.
    RefereeMode last = Four();
    last.lastPoint = true;
    // With cue ball 1 as the winner the loser must be seat 0, which a result fixed to seat 1 would
    // fail.
    last.cueBall = 1;
    v = referee::Judge(ContactLog::Parse("2,10,10,10,3", 1, true), last);
    EXPECT_EQ(v.loser, 0);
    EXPECT_EQ(v.caption, "LAST");

    // A penalty is the step's own: judged again, the stroke end raises the target once.
    v = referee::Judge(ContactLog::Parse("10", 0, true), Four());
    EXPECT_TRUE(v.penalty);
    EXPECT_FLOAT_EQ(v.wait, 3);
}

// The formula on bare numbers: {2, 2, 3, 2} is 2 * 5 + 2 * 20 + (3 * 5 - 5) = 60, doubled by skill
// 2 to 120. A bank of 1 adds nothing by itself, and skill 1 leaves 20 at 20.
TEST(Referee, FightDamage) {
    struct Case {
        int points, extra, bank, skill, damage;
    } cases[] = {
        {1, 0, 0, -1, 20}, {2, 0, 1, -1, 40}, {2, 0, 2, -1, 45}, {2, 0, 3, -1, 50},
        {1, 1, 0, -1, 25}, {1, 2, 0, -1, 30}, {2, 2, 3, 2, 120}, {1, 0, 0, 1, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(referee::FightDamage(c.points, c.extra, c.bank, c.skill), c.damage)
            << c.points << " " << c.extra << " " << c.bank << " " << c.skill;
}

TEST(Referee, FormatFillsEveryMark) {
    EXPECT_EQ(referee::Format("{0} + {1} = {0}{1}", {"a", "b"}), "a + b = ab");
    // The search resumes behind the inserted text. Starting again at the same place would find the
    // mark it had just put in and never finish.
    EXPECT_EQ(referee::Format("{0}", {"{0}"}), "{0}") << "a filled-in mark is not filled again";
    EXPECT_EQ(referee::Format("no marks", {"x"}), "no marks");
}

}  // namespace
