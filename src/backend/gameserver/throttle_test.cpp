#include "backend/gameserver/throttle.h"

#include <gtest/gtest.h>

namespace backend {
namespace {

TEST(Throttle, AKeyWaitsUntilItsOldestEventLeavesTheWindow) {
    Throttle t(3, 100);
    EXPECT_EQ(t.Take("a", 1000), 0);
    EXPECT_EQ(t.Take("a", 1010), 0);
    EXPECT_EQ(t.Take("a", 1020), 0);
    EXPECT_EQ(t.Take("a", 1030), 70) << "refused, and not counted";
    EXPECT_EQ(t.WaitFor("b", 1030), 0) << "keys are apart";
    EXPECT_EQ(t.WaitFor("a", 1099), 1);
    EXPECT_EQ(t.Take("a", 1100), 0);
    EXPECT_EQ(t.WaitFor("a", 1100), 10);
    t.Count("b", 1100);
    EXPECT_EQ(t.WaitFor("b", 1300), 0);
}

}  // namespace
}  // namespace backend
