// A throw-away asset folder and preference file for localisation tests, and the locale they run in.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/core/test_support.h"
#include "game/core/global.h"
#include "game/physics/cue_data_info.h"

// Gives each test its own folder with two small language files and a fresh preference file. Both
// language files hold a key for a label, one for a cue and one for a skill, enough to see that a
// switch reaches all three.
class LocalizationTest : public engine::EngineTest {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("loc-test-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir / "assets");
        engine::Prefs::SetPath(m_dir / "prefs.json");
        engine::Resources::SetRoot(m_dir / "assets");
        // Not Korean, so a first start picks English unless a test sets another locale.
        SetLocale("en_GB.UTF-8");
        WriteAsset(
            "localizedText_en.json",
            R"({"items": [{"key": "MY_TURN", "value": "YOUR TURN"}, {"key": "CUE_1", "value": "Basic Cue"},
                                {"key": "SKILL_1", "value": "Ball Breaker"}]})");
        WriteAsset("localizedText_kr.json",
                   R"({"items": [{"key": "MY_TURN", "value": "내 차례"}, {"key": "CUE_1", "value": "일반 큐"},
                                {"key": "SKILL_1", "value": "공 부수기"}]})");
    }
    void TearDown() override {
        engine::EngineTest::TearDown();
        // The cue and skill names are global state that a load renames, so they are reset between
        // tests.
        global::Reset();
        CueDataInfo::Reset();
        engine::Resources::SetRoot({});
        std::filesystem::remove_all(m_dir);
    }
    void WriteAsset(const std::string& name, const std::string& text) {
        // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
        // statement, so the file is complete on return.
        std::ofstream(m_dir / "assets" / name, std::ios::binary) << text;
    }
    void RemoveAsset(const std::string& name) { std::filesystem::remove(m_dir / "assets" / name); }
    static void SetLocale(const char* lang) {
        // LC_ALL and LC_MESSAGES outrank LANG, so one left in the environment would hide the
        // locale set here.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", lang, 1);
    }
    std::filesystem::path m_dir;
};
