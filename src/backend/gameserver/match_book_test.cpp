#include "backend/gameserver/match_book.h"

#include <gtest/gtest.h>

namespace backend {
namespace {

constexpr int64_t kT = 1'800'000'000;  // some day, mid-morning UTC

TEST(MatchBook, PenaltiesNeedBothSeatsOfOneMatch) {
    struct Case {
        const char* name;
        int64_t callerAt, targetAt, targetStake, penaltyAt;
        bool paid;
    };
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
    EXPECT_FALSE(book.TakeRefund(1, 5000, kT + 1));
    EXPECT_TRUE(book.TakeRefund(1, 1000, kT + 1));
    EXPECT_FALSE(book.TakeResult(1, kT + 2));
    book.Charged(1, 5000, kT + 10);
    EXPECT_EQ(book.TakeResult(1, kT + 20), 5000);
    EXPECT_FALSE(book.TakeRefund(1, 5000, kT + 21));
}

TEST(MatchBook, GainsStopAtTheDaysAllowanceAndStartAgainNextDay) {
    MatchBook book(3600, 3000);
    EXPECT_TRUE(book.Gain(1, 2000, kT));
    EXPECT_FALSE(book.Gain(1, 2000, kT + 1));
    EXPECT_TRUE(book.Gain(2, 2000, kT + 1)) << "each account has its own";
    EXPECT_EQ(book.PayMission(1, 0, 1000, kT + 2), nullptr);
    EXPECT_NE(book.PayMission(1, 0, 1000, kT + 86400), nullptr) << "a stage pays once";
    EXPECT_NE(book.PayMission(1, 1, 1000, kT + 3), nullptr) << "allowance spent";
    EXPECT_EQ(book.PayMission(1, 1, 1000, kT + 86400), nullptr) << "a new day";
}

}  // namespace
}  // namespace backend
