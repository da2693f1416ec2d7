/*
 * Plays charges, refunds, penalties, results and daily gains against a MatchBook that keeps to its
 * own process. Time is an argument of each call, so hours pass without waiting. Each test builds
 * its own books, and inside a test the steps build on each other: a charge has to come before
 * whatever settles it, and later expectations rest on marks left by earlier calls.
 */
#include "backend/gameserver/match_book.h"

#include <gtest/gtest.h>

namespace backend {
namespace {

// 28800 seconds past a UTC midnight: the few seconds added below stay in one UTC day, and 86400
// more is the next.
constexpr int64_t kT = 1'800'000'000;  // some day, mid-morning UTC

TEST(MatchBook, PenaltiesNeedBothSeatsOfOneMatch) {
    struct Case {
        const char* name;
        int64_t callerAt, targetAt, targetStake, penaltyAt;
        bool paid;
    };
    // One condition fails per refused row. The second stake comes 121 seconds after the first, one
    // past the limit; in the last row the caller's stake is 3601 seconds old and gone, while the
    // target's, at 3596, is still live.
    const Case cases[] = {
        {"same match", kT, kT + 5, 1000, kT + 300, true},
        {"stakes too far apart", kT, kT + MatchBook::kPairSeconds + 1, 1000, kT + 300, false},
        {"other room's stake", kT, kT + 5, 5000, kT + 300, false},
        {"match long over", kT, kT + 5, 1000, kT + 3601, false},
    };
    for (const Case& c : cases) {
        MatchBook book(3600, 1'000'000);
        book.Charged(1, 1000, c.callerAt);
        book.Charged(2, c.targetStake, c.targetAt);
        EXPECT_EQ(book.TakePenalty(1, 2, 1000, c.penaltyAt), c.paid) << c.name;
        EXPECT_FALSE(book.TakePenalty(1, 2, 1000, c.penaltyAt)) << c.name << ": once per match";
    }
}

TEST(MatchBook, AStakeEndsInARefundOrAResultOnce) {
    MatchBook book(3600, 1'000'000);
    EXPECT_FALSE(book.TakeRefund(1, 1000, kT));
    EXPECT_FALSE(book.TakeResult(1, kT));
    book.Charged(1, 1000, kT);
    // A wrong amount is refused without settling the stake, so the right one still succeeds next.
    EXPECT_FALSE(book.TakeRefund(1, 5000, kT + 1));
    EXPECT_TRUE(book.TakeRefund(1, 1000, kT + 1));
    EXPECT_FALSE(book.TakeResult(1, kT + 2));
    book.Charged(1, 5000, kT + 10);
    EXPECT_EQ(book.TakeResult(1, kT + 20), 5000);
    EXPECT_FALSE(book.TakeRefund(1, 5000, kT + 21));
}

TEST(MatchBook, AChargeKeepsTheLiveStakesAsTheyWereAndDropsTheRest) {
    MatchBook book(3600, 1'000'000);
    book.Charged(1, 1000, kT);
    ASSERT_TRUE(book.TakeRefund(1, 1000, kT + 1));
    book.Charged(2, 1000, kT + 2);
    book.Charged(1, 1000, kT + 3);
    ASSERT_TRUE(book.TakePenalty(2, 1, 1000, kT + 4));
    book.Charged(1, 5000, kT + 5);
    // The refunded and the penalised stakes keep their marks through later charges: the only stake
    // of account 1 in reach of account 4's was penalised already.
    book.Charged(4, 1000, kT + 3 + MatchBook::kPairSeconds);
    // Account 4 paid at kT + 123: the stake from kT + 3 is exactly 120 seconds away, the refunded
    // one from kT 123.
    EXPECT_FALSE(book.TakePenalty(4, 1, 1000, kT + 130));
    EXPECT_TRUE(book.TakeRefund(1, 1000, kT + 131)) << "the second 1000 is still open";
    EXPECT_FALSE(book.TakeRefund(1, 1000, kT + 132)) << "the first was refunded";
    // Past a match's time a stake is gone, whether a charge or anything else reads it first.
    book.Charged(1, 2000, kT + 3600 + 6);
    EXPECT_FALSE(book.TakeRefund(1, 5000, kT + 3600 + 7));
    EXPECT_TRUE(book.TakeRefund(1, 2000, kT + 3600 + 8));

    // At most 64 stakes: the oldest go first.
    MatchBook loop(3600, 1'000'000);
    // The amount doubles as a label. 70 charges less the 64 kept leave out 1 to 6, and at kT + 100
    // none is too old, so only the count drops them.
    for (int64_t i = 1; i <= 70; ++i) loop.Charged(3, i, kT + i);
    for (int64_t i = 1; i <= 6; ++i) EXPECT_FALSE(loop.TakeRefund(3, i, kT + 100)) << i;
    for (int64_t i = 7; i <= 70; ++i) EXPECT_TRUE(loop.TakeRefund(3, i, kT + 100)) << i;
}

TEST(MatchBook, GainsStopAtTheDaysAllowanceAndStartAgainNextDay) {
    MatchBook book(3600, 3000);
    EXPECT_TRUE(book.Gain(1, 2000, kT));
    EXPECT_FALSE(book.Gain(1, 2000, kT + 1));
    EXPECT_TRUE(book.Gain(2, 2000, kT + 1)) << "each account has its own";
    EXPECT_EQ(book.PayMission(1, 0, 1000, kT + 2), nullptr);
    // 2000 and 1000 filled the 3000 exactly. The next day brings a new allowance but does not
    // reopen stage 0, while stage 1, refused for lack of allowance, can still pay.
    EXPECT_NE(book.PayMission(1, 0, 1000, kT + 86400), nullptr) << "a stage pays once";
    EXPECT_NE(book.PayMission(1, 1, 1000, kT + 3), nullptr) << "allowance spent";
    EXPECT_EQ(book.PayMission(1, 1, 1000, kT + 86400), nullptr) << "a new day";
}

}  // namespace
}  // namespace backend
