// Every pair of balls meets, whatever their places in the world's list and however many share the table:
// a few balls have their pairs tested together, more one pair at a time.
#include <gtest/gtest.h>

#include "engine/physics/test_table.h"

using namespace engine;
using namespace engine::physics;
using namespace engine::physics::testing;

namespace {

struct PairCase {
    int balls;            // on the table, in a row along z, 2 apart
    int mover, target;    // the mover is sent at the target; the others sleep out of its way
    bool targetSleeping;  // the target is woken by the blow
};

class EveryPair : public ::testing::TestWithParam<PairCase> {};

TEST_P(EveryPair, MeetsWhereverTheBallsStandInTheList) {
    const PairCase& c = GetParam();
    Table t(Weightless());
    for (int i = 0; i < c.balls; ++i) t.AddBall(0, -4.5f + 2.0f * static_cast<float>(i));
    // The mover starts just beside the target, off the row, and runs at it across the row.
    Body* mover = t.balls[c.mover];
    Body* target = t.balls[c.target];
    mover->SetPosition(target->Position() + Vector3{-1, 0, 0});
    for (Body* b : t.balls)
        if (b != mover && (b != target || c.targetSleeping)) b->Sleep();
    mover->SetVelocity({5, 0, 0});
    int hits = 0;
    t.world.SetContactListener([&](const ContactEvent& e) {
        const bool ours = (e.a->GetBody() == mover && e.b->GetBody() == target) ||
                          (e.a->GetBody() == target && e.b->GetBody() == mover);
        hits += ours && e.phase == ContactPhase::Began;
    });
    t.Run(0.5f);
    EXPECT_EQ(hits, 1);
    EXPECT_GT(target->Velocity().x, 4.0f) << "the target takes the blow";
    EXPECT_LT(mover->Velocity().x, 1.0f);
    for (Body* b : t.balls) {
        if (b == mover || b == target) continue;
        EXPECT_TRUE(b->IsSleeping()) << "no other ball is touched";
    }
}

std::vector<PairCase> AllPairs() {
    std::vector<PairCase> cases;
    for (int balls : {2, 3, 4, 5})
        for (int a = 0; a < balls; ++a)
            for (int b = 0; b < balls; ++b)
                for (bool asleep : {false, true})
                    if (a != b) cases.push_back({balls, a, b, asleep});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, EveryPair, ::testing::ValuesIn(AllPairs()),
                         [](const ::testing::TestParamInfo<PairCase>& i) {
                             return std::to_string(i.param.balls) + "Balls_" + std::to_string(i.param.mover) +
                                    "At" + std::to_string(i.param.target) +
                                    (i.param.targetSleeping ? "Asleep" : "Awake");
                         });

}  // namespace
