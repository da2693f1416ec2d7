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

// The numbers themselves are pinned by the catalogue's own test; here: every row is taken over whole.
TEST_F(CueDataInfoTest, RowsMirrorTheCatalogue) {
    for (int i = 0; i < CueDataInfo::kCount; ++i) {
        const CueData& c = CueDataInfo::cues[i];
        const catalogue::CueRow& r = catalogue::kCues[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c.iIndex, i);
        EXPECT_EQ(c.name, r.name);
        EXPECT_EQ(c.dec, r.dec);
        EXPECT_EQ(c.iPrice, r.iPrice);
        EXPECT_EQ(c.iSpin, r.iSpin);
        EXPECT_EQ(c.iPower, r.iPower);
        EXPECT_EQ(c.iTime, r.iTime);
        EXPECT_EQ(c.iEnergy + c.iExp + c.iType, 0);
        // Only the basic cue is owned and in use from the start.
        EXPECT_EQ(c.bPurchased, i == 0);
        EXPECT_EQ(c.iStat, i == 0 ? 2 : 0);
    }
    EXPECT_EQ(CueDataInfo::cues[0].name, "일반큐");
    EXPECT_EQ(CueDataInfo::cues[9].iPrice, 5000000);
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
