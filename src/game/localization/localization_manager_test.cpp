/*
 * Follows the manager through its life: lookups before it exists and before it starts, the choice
 * of language, loading, refused files and duplicates. Whatever the start depends on, such as a
 * stored choice or a locale, is set before StartService, since Start reads it on the first frame.
 * Most lookups go through global::GetValue, so the slot the service fills is checked along with
 * the table.
 */
#include "game/localization/localization_manager.h"

#include "game/localization/localization_test_support.h"

using engine::GameObject;
using engine::Prefs;

namespace {
class LocalizationManagerTest : public LocalizationTest {
protected:
    // Created and started, as the first scene does it.
    LocalizationManager* StartService() {
        auto* loc = GameObject::Create("Localization")->AddComponent<LocalizationManager>();
        // One frame is enough for Start to run and read the file.
        app.RunFrames(1);
        return loc;
    }
};
}  // namespace

TEST_F(LocalizationManagerTest, LookupsBeforeTheServiceAndBeforeItsFile) {
    // With no service the key comes back unchanged from both entry points.
    EXPECT_EQ(LocalizationManager::GetValue("MISS"), "MISS");
    EXPECT_EQ(global::GetValue("MISS"), "MISS");

    GameObject::Create("Localization")->AddComponent<LocalizationManager>();
    // Created but not started: the file is read only when it starts.
    EXPECT_EQ(LocalizationManager::GetValue("MY_TURN"), "");
    EXPECT_EQ(global::GetValue("MY_TURN"), "");
    EXPECT_FALSE(LocalizationManager::Instance->GetIsReady());

    app.RunFrames(1);
    EXPECT_EQ(global::GetValue("MY_TURN"), "YOUR TURN");
    // A key missing from a loaded table gives the fixed text, not the key.
    EXPECT_EQ(global::GetValue("NOT_A_KEY"), "Localized text not found");
}

TEST_F(LocalizationManagerTest, FirstStartChoosesBySystemLanguage) {
    struct Case {
        const char* locale;
        int stored;
        const char* text;
    };
    // The Japanese and plain C locales check that a device language other than Korean ends in
    // English.
    for (const Case& c : {Case{"ko_KR.UTF-8", 1, "내 차례"}, Case{"en_US.UTF-8", 0, "YOUR TURN"},
                          Case{"ja_JP.UTF-8", 0, "YOUR TURN"}, Case{"C", 0, "YOUR TURN"}}) {
        SCOPED_TRACE(c.locale);
        // Without this the language stored in the round before would win over the locale.
        Prefs::DeleteAll();
        SetLocale(c.locale);
        StartService();
        EXPECT_EQ(Prefs::GetInt("language", -1), c.stored);
        EXPECT_EQ(global::GetValue("MY_TURN"), c.text);
        // Ends the service, so the next round is a first start again.
        engine::SceneManager::Reset();
        ASSERT_EQ(LocalizationManager::Instance, nullptr);
        EXPECT_EQ(global::GetValue("MY_TURN"), "MY_TURN") << "the lookup slot goes with the service";
    }
}

TEST_F(LocalizationManagerTest, StoredChoiceBeatsSystemLanguageAndABadOneIsChosenAgain) {
    SetLocale("ko_KR.UTF-8");
    Prefs::SetInt("language", 0);
    StartService();
    // The stored 0 wins although the device is Korean.
    EXPECT_EQ(global::GetValue("MY_TURN"), "YOUR TURN");
    engine::SceneManager::Reset();

    // 7 is no language, so Start chooses by the Korean locale and stores 1 over it.
    Prefs::SetInt("language", 7);
    StartService();
    EXPECT_EQ(Prefs::GetInt("language", -1), 1);
    EXPECT_EQ(global::GetValue("MY_TURN"), "내 차례");
}

TEST_F(LocalizationManagerTest, LoadingRenamesCuesAndSkills) {
    LocalizationManager* loc = StartService();
    EXPECT_EQ(CueDataInfo::cues[0].name, "Basic Cue");
    EXPECT_EQ(global::skillDec[0].strName, "Ball Breaker");
    EXPECT_EQ(global::skillItems[0].strName, "Ball Breaker");
    // Keys the small test file lacks read as missing, as on a real screen.
    EXPECT_EQ(CueDataInfo::cues[1].name, "Localized text not found");

    loc->ReSetLocalized(LocalizationManager::kKorean);
    EXPECT_EQ(loc->LoadedLanguage(), LocalizationManager::kKorean);
    EXPECT_EQ(CueDataInfo::cues[0].name, "일반 큐");
    EXPECT_EQ(global::skillItems[0].strName, "공 부수기");
}

TEST_F(LocalizationManagerTest, BrokenFileKeepsTheTextsAlreadyRead) {
    LocalizationManager* loc = StartService();
    // These fail at different checks: the empty, cut-off and garbage inputs are not JSON, [1, 2]
    // is not an object, and {"items": {}} has no array.
    for (const char* broken : {"", "{\"items\": [", "[1, 2]", "{\"items\": {}}", "\xff\xfe garbage"}) {
        SCOPED_TRACE(broken);
        WriteAsset("localizedText_kr.json", broken);
        loc->ReSetLocalized(LocalizationManager::kKorean);
        EXPECT_EQ(global::GetValue("MY_TURN"), "YOUR TURN");
        EXPECT_EQ(CueDataInfo::cues[0].name, "Basic Cue");
        // The loaded language must not move to one whose file was refused.
        EXPECT_EQ(loc->LoadedLanguage(), LocalizationManager::kEnglish);
    }
    RemoveAsset("localizedText_kr.json");
    EXPECT_FALSE(loc->LoadLocalizedText("localizedText_kr.json"));
    EXPECT_EQ(global::GetValue("MY_TURN"), "YOUR TURN");
}

TEST_F(LocalizationManagerTest, UnreadableChoiceAtStartFallsBackToEnglish) {
    Prefs::SetInt("language", 1);
    // Here the first load fails, so English is read instead; after a good load, as in the test
    // above, the old table would stay.
    WriteAsset("localizedText_kr.json", "not json");
    StartService();
    EXPECT_EQ(global::GetValue("MY_TURN"), "YOUR TURN");
    EXPECT_EQ(Prefs::GetInt("language", -1), 1) << "the player's choice is kept for a fixed file";
}

TEST_F(LocalizationManagerTest, NoReadableFileAtAllLeavesNamesAndAnswersEmpty) {
    RemoveAsset("localizedText_en.json");
    RemoveAsset("localizedText_kr.json");
    LocalizationManager* loc = StartService();
    EXPECT_FALSE(loc->GetIsReady());
    EXPECT_EQ(global::GetValue("MY_TURN"), "");
    // The shipped name has no space, unlike "일반 큐" in the Korean test file, so the two cannot be
    // confused.
    EXPECT_EQ(CueDataInfo::cues[0].name, "일반큐") << "names stay as shipped rather than blank";
}

TEST_F(LocalizationManagerTest, RepeatedKeyKeepsItsFirstTextAndBadItemsAreSkipped) {
    WriteAsset("localizedText_en.json", R"({"items": [
        {"key": "MY_TURN", "value": "first"}, {"key": "MY_TURN", "value": "second"},
        {"key": "NUMBER", "value": 3}, {"value": "no key"}, "text", {"key": "LINES", "value": "a\nb {0}"}]})");
    LocalizationManager* loc = StartService();
    // Of six items two survive: the first MY_TURN and LINES. The second MY_TURN is a repeat, and
    // the number, the missing key and the bare string are skipped.
    EXPECT_EQ(loc->localizedText.size(), 2u);
    EXPECT_EQ(global::GetValue("MY_TURN"), "first");
    EXPECT_EQ(global::GetValue("LINES"), "a\nb {0}");
    EXPECT_EQ(global::GetValue("NUMBER"), "Localized text not found");
}

TEST_F(LocalizationManagerTest, ALaterServiceRemovesItself) {
    LocalizationManager* first = StartService();
    auto* second = GameObject::Create("Localization (menu scene)")->AddComponent<LocalizationManager>();
    // It counts as a duplicate as soon as it is added, before its Start could load anything.
    EXPECT_TRUE(second->IsDuplicate());
    app.RunFrames(2);
    EXPECT_EQ(LocalizationManager::Instance, first);
    EXPECT_EQ(global::GetValue("MY_TURN"), "YOUR TURN");
}
