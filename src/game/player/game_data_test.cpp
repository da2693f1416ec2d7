/*
 * Tests loading and saving the settings against a preference file in a temporary directory. The
 * fixture points Prefs there and resets both static settings before each of its tests, since they
 * would otherwise carry over. The cases cover a first load, a reload, damaged stored values and
 * the encoding itself. The last test needs no file, but changes LC_ALL for the whole process while
 * it runs.
 */
#include "game/player/game_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/base64.h"
#include "engine/core/prefs.h"

using engine::Prefs;

namespace {
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // directory.
        m_dir = std::filesystem::temp_directory_path() /
                ("game-data-test-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left, so no stored value is
        // found.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        Prefs::SetPath(m_dir / "prefs.json");
        GameSetting::current = GameSetting{};
        GameData::savedGameSetting = GameSetting{};
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
};

// Sound, vibration and login differ from the defaults, so a load that fell back on them would not
// compare equal.
GameSetting Changed() {
    GameSetting s;
    s.iLanguage = 1;
    s.bSound = false;
    s.bVoice = true;
    s.bVivration = false;
    s.bLogin = true;
    s.id = "기기-42";
    s.bAds = true;
    s.bFirst = false;
    return s;
}
}  // namespace

TEST_F(GameDataTest, FirstLoadSavesTheDefaultsAtOnce) {
    GameData::LoadAll();
    const GameSetting& s = GameSetting::current;
    EXPECT_TRUE(s.bSound && s.bVoice && s.bVivration);
    EXPECT_FALSE(s.bLogin);
    ASSERT_TRUE(Prefs::HasKey("gameSetting"));
    auto bytes = engine::Base64::Decode(Prefs::GetString("gameSetting"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(GameSetting::Decode(*bytes), GameSetting{});
    EXPECT_EQ(GameData::savedGameSetting, GameSetting{});
}

TEST_F(GameDataTest, SavedSettingsSurviveARestart) {
    GameSetting::current = Changed();
    GameData::SaveAll();
    Prefs::SetPath(m_dir / "prefs.json");  // a new run reads the file again
    // Both statics are wiped so that the values checked below can come only from the file.
    GameSetting::current = GameSetting{};
    GameData::savedGameSetting = GameSetting{};

    GameData::LoadAll();
    EXPECT_EQ(GameSetting::current, Changed());
    EXPECT_EQ(GameData::savedGameSetting, Changed());
}

TEST_F(GameDataTest, UnreadableStoredSettingsCountAsAbsent) {
    // Each damaged copy differs from a good encoding in one respect. The offsets 2, 7 and 11
    // follow the layout Encode writes and must move with it.
    std::vector<uint8_t> good = Changed().Encode();
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<uint8_t> badBool = good;
    badBool[7] = 2;  // bSound
    std::vector<uint8_t> longId = good;
    longId[11] = 0xff;  // id length far past the end
    std::vector<uint8_t> otherVersion = good;
    otherVersion[2] = 9;
    // The first entry fails in the Base64 step; the next ones pass it and must be refused by
    // Decode. The last encodes no bytes, so it takes the path for an absent value.
    const std::string cases[] = {
        "not base64!",
        "Zm9v",  // valid Base64 of "foo"
        engine::Base64::Encode(trailing),
        engine::Base64::Encode(truncated),
        engine::Base64::Encode(badBool),
        engine::Base64::Encode(longId),
        engine::Base64::Encode(otherVersion),
        engine::Base64::Encode(std::vector<uint8_t>{}),
    };
    for (const std::string& stored : cases) {
        Prefs::SetString("gameSetting", stored);
        GameSetting::current = Changed();  // left over from before: LoadAll starts from defaults
        GameData::LoadAll();
        EXPECT_EQ(GameSetting::current, GameSetting{}) << stored;
        // The store is read back as well, because the load must also overwrite the bad value.
        auto bytes = engine::Base64::Decode(Prefs::GetString("gameSetting"));
        ASSERT_TRUE(bytes) << stored;
        EXPECT_EQ(GameSetting::Decode(*bytes), GameSetting{}) << "the defaults replace " << stored;
    }
}

TEST_F(GameDataTest, EncodingKeepsEveryField) {
    GameSetting s = Changed();
    s.iLanguage = -7;
    // 300 characters need a length larger than one byte can hold, and the zero byte shows that the
    // id is not cut there. The explicit 2 keeps that byte from ending the literal.
    s.id = std::string(300, 'x') + std::string("\0y", 2);
    EXPECT_EQ(GameSetting::Decode(s.Encode()), s);
    EXPECT_EQ(GameSetting::Decode(GameSetting{}.Encode()), GameSetting{});
}

TEST(GameSetting, DefaultLanguageFollowsTheDevice) {
    const char* old = std::getenv("LC_ALL");
    // Copied because a later setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    EXPECT_EQ(GameSetting{}.iLanguage, 1);
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    EXPECT_EQ(GameSetting{}.iLanguage, 0);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(GameSetting{}.iLanguage, 0);
    // A variable that was unset is removed again rather than set to empty, so later tests see the
    // environment as it was.
    if (old)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}
