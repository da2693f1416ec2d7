#include "engine/core/prefs.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the folder, so different cases do not share a file.
        dir = std::filesystem::temp_directory_path() /
              ("prefs-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Prefs::SetPath(dir / "prefs.json");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(PrefsTest, ValuesSurviveAReloadWithTheirTypes) {
    Prefs::SetInt("AdsCount", 2);
    Prefs::SetFloat("volume", 0.25f);
    Prefs::SetString("language", "한국어 \"kr\"");
    Prefs::SetPath(dir / "prefs.json");  // reload from disk
    EXPECT_EQ(Prefs::GetInt("AdsCount"), 2);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("language"), "한국어 \"kr\"");
    EXPECT_EQ(Prefs::GetInt("language", -7), -7) << "a value of another type reads as the default";
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
    // The emptied store must reach the disk too, or the reload below would bring the key back.
    Prefs::DeleteAll();
    Prefs::SetPath(dir / "prefs.json");
    EXPECT_FALSE(Prefs::HasKey("AdsCount"));
}

TEST_F(PrefsTest, CorruptFileReadsAsEmptyAndIsKept) {
    // Four ways to be corrupt: broken syntax, an array at the top, an entry without type and
    // value, and an empty file.
    for (const char* bad : {"{not json", "[1,2,3]", "{\"k\": 5}", ""}) {
        { std::ofstream(dir / "prefs.json") << bad; }
        Prefs::SetPath(dir / "prefs.json");
        EXPECT_FALSE(Prefs::HasKey("k")) << bad;
        Prefs::SetInt("k", 1);  // still writable afterwards
        EXPECT_EQ(Prefs::GetInt("k"), 1);
        Prefs::DeleteAll();
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json.corrupt"));
}
