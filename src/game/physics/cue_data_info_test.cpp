#include "game/physics/cue_data_info.h"

#include <gtest/gtest.h>

#include "game/core/global.h"

namespace {
class CueDataInfoTest : public ::testing::Test {
protected:
    void TearDown() override {
        global::Reset();
        CueDataInfo::Reset();
    }
};
}  // namespace

TEST_F(CueDataInfoTest, CatalogueAsShipped) {
    struct Expect {
        int price, spin, power, time;
    };
    const Expect rows[CueDataInfo::kCount] = {
        {0, 5, 5, 0},      {50000, 5, 4, 5},  {100000, 6, 5, 2},  {200000, 5, 6, 3},  {300000, 7, 5, 4},
        {500000, 6, 6, 5}, {800000, 8, 7, 5}, {1000000, 8, 8, 8}, {3000000, 8, 9, 8}, {5000000, 10, 10, 10},
    };
    for (int i = 0; i < CueDataInfo::kCount; ++i) {
        const CueData& c = CueDataInfo::cues[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c.iIndex, i);
        EXPECT_EQ(c.iPrice, rows[i].price);
        EXPECT_EQ(c.iSpin, rows[i].spin);
        EXPECT_EQ(c.iPower, rows[i].power);
        EXPECT_EQ(c.iTime, rows[i].time);
        EXPECT_EQ(c.iEnergy + c.iExp + c.iType, 0);
        // Only the basic cue is owned and in use from the start.
        EXPECT_EQ(c.bPurchased, i == 0);
        EXPECT_EQ(c.iStat, i == 0 ? 2 : 0);
    }
    EXPECT_EQ(CueDataInfo::cues[0].name, "일반큐");
    EXPECT_EQ(CueDataInfo::cues[9].dec, "최고급 큐");
}

TEST_F(CueDataInfoTest, SetNameUsesTheOneBasedKeys) {
    global::valueLookup = [](const std::string& key) { return "<" + key + ">"; };
    CueDataInfo::SetName();
    EXPECT_EQ(CueDataInfo::cues[0].name, "<CUE_1>");
    EXPECT_EQ(CueDataInfo::cues[0].dec, "<CUE_1_DEC>");
    EXPECT_EQ(CueDataInfo::cues[9].name, "<CUE_10>");
    EXPECT_EQ(CueDataInfo::cues[9].dec, "<CUE_10_DEC>");
    EXPECT_EQ(CueDataInfo::cues[9].iPrice, 5000000) << "only the texts change";
}
