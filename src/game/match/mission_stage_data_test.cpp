/*
 * Feeds the stage parser literal texts, good and bad, and then loads through the packaged data. A
 * refusal is checked by a fragment of its message, so the wording may change as long as it still
 * names the culprit.
 */
#include "game/match/mission_stage_data.h"

#include <gtest/gtest.h>

#include <string>

// The balls stand out of order and have different coordinates, so reading by position or mixing up
// two balls would show.
TEST(MissionStageData, ReadsTheAuthoringToolsFileInAnyKeyOrder) {
    const std::string text = R"({"ball3": {"z": 1.5, "x": 6, "y": 0.7572526},
        "decs": "Bank it", "iStage": 17, "name": "17",
        "ball1": {"x": -5, "y": 0.7572526, "z": -1.25}, "ball2": {"y": 0.7572526, "x": 0.5, "z": 2}})";
    StageReadResult r = ParseMissionStage(text);
    ASSERT_TRUE(r.data) << r.error;
    EXPECT_EQ(r.data->iStage, 17);
    EXPECT_EQ(r.data->name, "17");
    EXPECT_EQ(r.data->decs, "Bank it");
    EXPECT_FLOAT_EQ(r.data->ball1.z, -1.25f);
    EXPECT_FLOAT_EQ(r.data->ball2.x, 0.5f);
    EXPECT_FLOAT_EQ(r.data->ball3.y, 0.7572526f);
}

TEST(MissionStageData, MissingKeysLeaveZeroOrEmpty) {
    StageReadResult r = ParseMissionStage(R"({"ball2": {"x": 3}})");
    ASSERT_TRUE(r.data) << r.error;
    EXPECT_EQ(r.data->iStage, 0);
    EXPECT_EQ(r.data->name, "");
    EXPECT_FLOAT_EQ(r.data->ball2.x, 3);
    EXPECT_FLOAT_EQ(r.data->ball2.y, 0);
    EXPECT_FLOAT_EQ(r.data->ball1.x, 0);
}

TEST(MissionStageData, RefusesMalformedFilesSayingWhat) {
    struct Case {
        const char* text;
        const char* says;
    };
    // The cases run from the whole text down to single values. The last, 1e300, must be reported
    // as ball1.x and not as off the table, because the finite check comes before the table check.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"ball1\": {\"x\": 1,", "not valid JSON"},
        {"[1, 2, 3]", "not a JSON object"},
        {R"({"iStage": "one"})", "iStage"},
        {R"({"iStage": 1.5})", "iStage"},
        {R"({"name": 7})", "name"},
        {R"({"ball1": [1, 2, 3]})", "ball1"},
        {R"({"ball2": {"x": "left"}})", "ball2.x"},
        {R"({"ball3": {"x": 12, "z": 0}})", "off the table"},
        {R"({"ball1": {"x": 0, "z": -5.5}})", "off the table"},
        {R"({"ball1": {"x": 1e300}})", "ball1.x"},
    };
    for (const Case& c : cases) {
        StageReadResult r = ParseMissionStage(c.text);
        EXPECT_FALSE(r.data) << c.text;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.text << " -> " << r.error;
    }
}

TEST(MissionStageData, TheShippedFirstStageLoadsAndAMissingOneSaysWhichFile) {
    StageReadResult first = LoadMissionStage(1);
    ASSERT_TRUE(first.data) << first.error;
    EXPECT_FLOAT_EQ(first.data->ball1.y, 0.7572526f);
    // 9999 stands for a stage with no file; the message must carry its path.
    StageReadResult missing = LoadMissionStage(9999);
    EXPECT_FALSE(missing.data);
    EXPECT_NE(missing.error.find("data/mission_stage_9999"), std::string::npos) << missing.error;
}
