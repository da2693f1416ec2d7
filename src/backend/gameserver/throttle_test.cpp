/*
 * Checks Throttle with a limit of three events in 100 seconds, first on its own counters and then
 * with several instances on one MemoryState; times are passed in, so nothing sleeps.
 */
#include "backend/gameserver/throttle.h"

#include <gtest/gtest.h>

namespace backend {
namespace {

TEST(Throttle, AKeyWaitsUntilItsOldestEventLeavesTheWindow) {
    Throttle t(3, 100);
    EXPECT_EQ(t.Take("a", 1000), 0);
    EXPECT_EQ(t.Take("a", 1010), 0);
    EXPECT_EQ(t.Take("a", 1020), 0);
    // The event of 1000 leaves at 1100, 70 seconds from here.
    EXPECT_EQ(t.Take("a", 1030), 70) << "refused, and not counted";
    EXPECT_EQ(t.WaitFor("b", 1030), 0) << "keys are apart";
    EXPECT_EQ(t.WaitFor("a", 1099), 1);
    EXPECT_EQ(t.Take("a", 1100), 0);
    // Now 1010, 1020 and 1100 fill the limit, and 1010 leaves at 1110.
    EXPECT_EQ(t.WaitFor("a", 1100), 10);
    t.Count("b", 1100);
    EXPECT_EQ(t.WaitFor("b", 1300), 0);
}

TEST(Throttle, ServersOnOneStateCountTogetherAndABurstWaitsAsOne) {
    MemoryState shared;
    Throttle one(3, 100, &shared, "mails"), other(3, 100, &shared, "mails"),
        apart(3, 100, &shared, "signups");
    EXPECT_EQ(one.Take("x", 1000), 0);
    EXPECT_EQ(other.Take("x", 1000), 0);
    EXPECT_EQ(one.Take("x", 1000), 0);
    EXPECT_EQ(other.Take("x", 1000), 100) << "the third of one second filled the limit on both";
    EXPECT_EQ(apart.Take("x", 1000), 0) << "another limit's counters are apart";
    // Count records even past the limit; all five leave together at 2100.
    for (int i = 0; i < 5; ++i) one.Count("y", 2000);
    EXPECT_EQ(other.WaitFor("y", 2050), 50);
    EXPECT_EQ(other.Take("y", 2100), 0);
}

}  // namespace
}  // namespace backend
