// billiards-sim shot --batch: one answer per stroke line, an error line for each bad one, and the batch
// goes on after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/prefs.h"
#include "game/core/global.h"
#include "sim_batch.h"

namespace {

// Each test starts and ends with reset globals and works on its own preferences file, so settings
// do not leak from one test into the next.
class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        global::Reset();
        // The process id keeps test programs running at the same time off each other's file.
        m_prefs = std::filesystem::temp_directory_path() / ("batch-test-" + std::to_string(getpid()));
        engine::Prefs::SetPath(m_prefs);
    }
    void TearDown() override {
        global::Reset();
        // A file that was never written is fine here: remove then returns false instead of
        // throwing.
        std::filesystem::remove(m_prefs);
    }
    std::filesystem::path m_prefs;
};

// Feeds fifteen lines through one simulator: a good stroke, a blank line, twelve bad ones and a
// last good stroke that shows the errors left nothing behind.
TEST_F(BatchTest, EveryLineGetsItsAnswerAndBadLinesDoNotStopTheBatch) {
    struct Case {
        const char* line;
        bool bad;
        const char* has;  // what the answer must contain; nullptr: the line gets no answer
    };
    const Case cases[] = {
        {R"({"layout": "stage:1", "aim": 30, "power": 0.8, "spin": [0.2, -0.1], "push": 60})", false,
         R"("mission":")"},
        {"   ", false, nullptr},
        {"not json", true, R"("error":"not valid JSON")"},
        {"[1, 2]", true, R"("error":"a stroke must be a JSON object")"},
        {R"({"aim": "north"})", true, R"("error":"\"aim\" must be a number")"},
        {R"({"aim": 1e300})", true, R"("error":"\"aim\" is out of range")"},
        {R"({"power": 2})", true, R"("error":"--power must be above 0 and at most 1")"},
        {R"({"power": 0.5, "colour": "red"})", true, R"("error":"unknown key \"colour\"")"},
        {R"({"layout": "stage:999"})", true, R"(mission_stage_999\" not found)"},
        {R"({"layout": "stage:x"})", true, "the stage must be a number"},
        {R"({"spin": [1]})", true, R"("error":"\"spin\" must be two numbers)"},
        {R"({"spin": "1,2,3"})", true, R"("error":"spin: \"1,2,3\" is not two numbers)"},
        {R"({"push": 55.5})", true, R"("error":"\"push\" must be a whole number")"},
        {R"({"balls": [[0, 0], [0, 0.1], [5, 0]]})", true, R"("error":"--balls: balls 0 and 1 overlap")"},
        // After all that, a practice stroke still plays, with the string forms of the pairs.
        {R"({"balls": "-8,0;100,0;100,3", "power": 0.3, "spin": "0,0.5", "elevation": 5, "cue": 2})", false,
         R"("inPlay":false)"},
    };
    // One case becomes one line, so a case's position counted from 1 is the line number its answer
    // must carry.
    std::string input;
    for (const Case& c : cases) input += std::string(c.line) + "\n";
    std::istringstream in(input);
    std::ostringstream out;
    TableSim sim;
    // The return value is the count of bad lines. A case added with bad set to true raises this
    // number by one.
    EXPECT_EQ(RunBatch(sim, in, out), 12);

    std::istringstream answers(out.str());
    std::string answer;
    int number = 0;
    for (const Case& c : cases) {
        ++number;
        if (!c.has) continue;
        ASSERT_TRUE(std::getline(answers, answer)) << "no answer to line " << number;
        // A plain text search on the raw answer, so the expected pieces depend on JSON written
        // without a space after the colon.
        EXPECT_NE(answer.find(c.has), std::string::npos) << c.line << "\n" << answer;
        const nlohmann::json a = nlohmann::json::parse(answer);
        EXPECT_EQ(a["line"], number) << answer;
        EXPECT_EQ(a.contains("error"), c.bad) << answer;
        if (!c.bad && std::string(c.line).find("stage:") == std::string::npos) {
            EXPECT_FALSE(a.contains("mission")) << "only a stage stroke has a mission verdict";
        }
    }
    // Fifteen lines less the blank one make fourteen answers, and the stream must be at its end
    // after them.
    EXPECT_FALSE(std::getline(answers, answer)) << "one answer too many: " << answer;
}

// The first line gives just an aim and must take the layout from the defaults; the second names
// its own layout and must win over them. The mission verdict follows the layout taken.
TEST_F(BatchTest, TheCommandLinesOptionsAreEveryLinesDefaults) {
    ShotSpec defaults;
    defaults.layout = "stage:1";
    defaults.power = 0.4f;
    std::istringstream in("{\"aim\": 10}\n{\"aim\": 10, \"layout\": \"practice3\", \"power\": 0.3}\n");
    std::ostringstream out;
    TableSim sim;
    EXPECT_EQ(RunBatch(sim, in, out, defaults), 0);
    std::istringstream answers(out.str());
    std::string first, second;
    ASSERT_TRUE(std::getline(answers, first) && std::getline(answers, second));
    EXPECT_EQ(nlohmann::json::parse(first)["layout"], "stage:1");
    EXPECT_TRUE(nlohmann::json::parse(first).contains("mission"));
    EXPECT_EQ(nlohmann::json::parse(second)["layout"], "practice3");
}

}  // namespace
