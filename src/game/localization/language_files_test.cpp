// The shipped language files against the keys the game looks up: every key in both files, the same
// keys in both, and each text with exactly the placeholders its caller fills.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "game/localization/localization_data.h"
#include "game/localization/localization_manager.h"

namespace {

// Key -> number of arguments its caller formats it with ("{0}".."{n-1}").
std::map<std::string, int> KeysTheGameLooksUp() {
    // A number above 0 means the text must use every placeholder below it: ROOM_INFO with 3 needs
    // {0}, {1} and {2}. Keys are listed exactly as the game spells them, odd spellings included,
    // because the files are searched for the same string.
    std::map<std::string, int> keys = {
        // start-up, log-in and account
        {"READY", 0},
        {"CHECK_SERVER", 0},
        {"VERSIOIN_TITLE", 0},
        {"GET_DATA", 0},
        {"ERROR", 0},
        {"NETWORK_ERROR", 0},
        {"NETWORK_ERROR2", 0},
        {"VERSIOIN_ERROR", 0},
        {"SERVER_POPUP_JUMGUM", 0},
        {"CONFIRM", 0},
        {"GUEST_LOGIN", 0},
        {"NAME_SHORT", 0},
        {"EMAIL_ERROR", 0},
        {"RETRY_AFTER", 1},
        {"DUPLICATE_EMAIL", 0},
        {"NO_EMAIL", 0},
        {"EMAIL_INPUT_BEBORE", 0},
        {"NEW_EMAIL", 0},
        {"DIGIT_CODE_INFO", 0},
        {"DIGIT_CODE_NOTICE", 0},
        {"LOGIN_COMPLEED", 0},
        {"LOGINED", 0},
        {"SIGN_CHAIN", 0},
        {"LOGOUT_QUESTION", 0},
        {"LOGOUT_QUESTION_NOTI", 0},
        {"DELETE_ACCOUNT", 0},
        {"EXIT", 0},
        // rooms and matchmaking
        {"ROOM_INFO", 3},
        {"ROOM_LEVEL", 1},
        {"ROOM_LEVEL2", 1},
        {"ROOM_PLAYER", 1},
        {"DISSCONNECT_USER", 0},
        {"SERVER_DISCONNECT", 0},
        {"SERVER_FULL", 0},
        {"NOT_ENOUGH_CHIP", 0},
        {"NOT_ENOUGH_LEVEL", 0},
        // the match
        {"GAME_START", 0},
        {"MY_TURN", 0},
        {"YOU_TURN", 0},
        // the results screen's rows and its rematch button
        {"RESULT_SCORE", 0},
        {"RESULT_INNING", 0},
        {"RESULT_AVERAGE", 0},
        {"RESULT_HIGHRUN", 0},
        {"RESULT_MISS", 0},
        {"RESULT_BANKSHOT", 0},
        {"REMATCH", 0},
        {"LEAVE", 0},
        {"TIMEOUT", 0},
        {"WINNER", 0},
        {"LOSER", 0},
        {"PRACTICE", 0},
        {"START", 0},
        {"WAIT", 0},
        {"PARACTICE_START", 0},
        {"STAGE", 1},
        {"MISSION_START", 0},
        {"STAGE_CLEAR", 0},
        {"CUSHION", 0},
        {"GAME_SUCCESS", 0},
        {"FAIL", 0},
        {"TRY_NEED", 0},
        {"THREE", 0},
        {"THREECU", 0},
        {"1GARAK", 0},
        {"2GARAK", 0},
        {"3GARAK", 0},
        {"THREE-4", 0},
        {"1GARAK-4", 0},
        {"2GARAK-4", 0},
        {"3GARAK-4", 0},
        {"LUCKY1", 0},
        {"LUCKY2", 0},
        {"GETSCORE", 1},
        {"GETSCORE_DAMAGE", 2},
        {"1SCORE", 0},
        {"TOTAL_SCORE", 1},
        {"LAST", 0},
        {"THREECU_2", 0},
        {"FINISH", 0},
        {"FUCKING", 0},
        {"PENALTY", 0},
        {"WOW", 0},
        {"MISS", 0},
        {"HIT", 0},
        {"FAIL2", 0},
        {"SHOT", 0},
        {"EXIT_QUESTION", 0},
        {"EXIT_QUESTION_MULTI", 0},
        // results, missions, shop, rankings
        {"APPLY", 0},
        {"OUT", 0},
        {"REWARD", 0},
        {"BEFORE_COMPLTED", 0},
        {"MISSION_SUCESS", 0},
        {"MISSION_FAIL", 0},
        {"MISSION_QUESTION", 0},
        {"LEVEL_LOW", 0},
        {"LEVEL_MID", 0},
        {"LEVEL_HIGH", 0},
        {"EQUIP", 0},
        {"USE_AVAILABLE", 0},
        {"SKILL_LEVEL", 1},
        {"BUY_QUESTION_QUE", 1},
        {"PURCHASE_SUCCESS", 0},
        {"PURCHASE_FAIL", 0},
        {"MONTH", 0},
        {"WEEK", 0},
        // captions of the popups and log-in dialogs
        {"YES", 0},
        {"NO", 0},
        {"OK", 0},
        {"BUY", 0},
        {"CANCEL", 0},
        {"SEND", 0},
        {"DELETE", 0},
        {"NEW_ACCOUNT", 0},
        {"SIGN_IN", 0},
        {"CODE_TITLE", 0},
        {"EMAIL_TITLE", 0},
    };
    // Numbered texts count from 1, and the upper bounds of these loops are part of the check: a
    // text numbered beyond its bound is not looked for in the files.
    for (int i = 1; i <= 5; ++i) keys[fmt::format("ROOM_{}", i)] = 0;
    // Skills and cues have two texts per number, the plain key and one ending in _DEC, such as
    // SKILL_1 and SKILL_1_DEC.
    for (int i = 1; i <= 4; ++i) {
        keys[fmt::format("SKILL_{}", i)] = 0;
        keys[fmt::format("SKILL_{}_DEC", i)] = 0;
    }
    for (int i = 1; i <= 10; ++i) {
        keys[fmt::format("CUE_{}", i)] = 0;
        keys[fmt::format("CUE_{}_DEC", i)] = 0;
    }
    for (int i = 1; i <= 13; ++i) keys[fmt::format("TUTORIAL_{}", i)] = 0;
    // The region codes go into the key in lower case, as in SERVER_eu, and the map compares keys
    // case-sensitively.
    for (const char* region :
         {"auto", "eu", "us", "usw", "cae", "asia", "jp", "au", "sa", "in", "ru", "rue", "kr", "cn"})
        keys[fmt::format("SERVER_{}", region)] = 0;
    // main menu, loading screen and the match screen's fixed captions
    for (const char* key : {"MENU_ONLINE",   "MENU_ONLINE_SUB",
                            "MENU_MISSION",  "MENU_MISSION_SUB",
                            "MENU_PRACTICE", "MENU_PRACTICE_SUB",
                            "THREE_BALL",    "FOUR_BALL",
                            "FIGHT_MODE",    "FIGHT_MODE_SUB",
                            "NORMAL_MODE",   "NORMAL_MODE_SUB",
                            "ONE_PLAYER",    "ONE_PLAYER_SUB",
                            "TWO_PLAYERS",   "TWO_PLAYERS_SUB",
                            "CHOOSE_ROOM",   "MISSION_TITLE",
                            "MISSION_HINT",  "MISSION_SOON",
                            "ONLINE_SOON",   "ONLINE_SOON_SUB",
                            "LOADING",       "TIP",
                            "BACK",          "SHOP",
                            "RANKING",       "PROFILE",
                            "SETTINGS",      "COMING_SOON",
                            "LANGUAGE",      "RANK_TAG",
                            "GUEST_PLAY",    "INNING",
                            "SINGLE_PLAY",   "FINE_AIM",
                            "ANGLE",         "PUSH",
                            "LEVEL_TAG"})
        keys[key] = 0;
    return keys;
}

// The placeholder numbers a text uses: "{0}" and "{1:N0}" count, "{{" does not.
std::set<int> Placeholders(const std::string& s) {
    // A set, so a text may repeat a placeholder or use them in another order, as translations
    // often must, and still match.
    std::set<int> out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '{') continue;
        // Skips both braces of an escaped pair, so "{{0}}" yields nothing: the scan goes on at the
        // 0, which opens no placeholder.
        if (i + 1 < s.size() && s[i + 1] == '{') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        int n = 0;
        bool digits = false;
        // The cast matters for Korean text: its UTF-8 bytes can be negative as plain char, and
        // isdigit is undefined for such values.
        while (j < s.size() && isdigit(static_cast<unsigned char>(s[j]))) {
            n = n * 10 + (s[j] - '0');
            digits = true;
            ++j;
        }
        // The number counts only when a closing brace or a format part follows it. "{1:N0}" reads
        // 1, stops at the colon and adds 1; "{name}" has no digits and "{0" has no end, so neither
        // adds anything.
        if (digits && j < s.size() && (s[j] == '}' || s[j] == ':')) out.insert(n);
    }
    return out;
}

// Whether every rich-text tag the labels know is closed in order ("<color=red>..</color>").
bool TagsBalanced(const std::string& s) {
    // Names outside this set are passed over as ordinary text, so a stray "<" and ">" in a
    // sentence does not fail the check.
    static const std::set<std::string> kTags = {"color", "size", "b", "i", "mspace"};
    // Names of the tags still open, innermost last.
    std::vector<std::string> open;
    for (size_t i = s.find('<'); i != std::string::npos; i = s.find('<', i + 1)) {
        size_t end = s.find('>', i);
        // With no ">" after this point no later tag can be complete either, so the scan ends.
        if (end == std::string::npos) break;
        std::string tag = s.substr(i + 1, end - i - 1);
        const bool closing = tag.starts_with('/');
        if (closing) tag.erase(0, 1);
        // Cuts off the value, so "color=red" becomes "color"; without "=" find gives npos and the
        // whole tag is kept.
        const std::string name = tag.substr(0, tag.find('='));
        if (!kTags.contains(name)) continue;
        if (!closing) {
            open.push_back(name);
        } else {
            // A closing tag must match the innermost open one: in "<b><i></b></i>" the "</b>"
            // meets i on top and the text fails.
            if (open.empty() || open.back() != name) return false;
            open.pop_back();
        }
    }
    // Anything left was opened and not closed.
    return open.empty();
}

// Reads one language file into a key-to-text map with the game's own parser, and fails the running
// test if the file can't be opened, doesn't parse or reports problems. The checks are EXPECTs, so
// the test carries on after a failure; a file that doesn't parse gives an empty map, and its keys
// are then reported as missing.
std::map<std::string, std::string> ReadShipped(const std::string& file) {
    std::ifstream in(std::string(BILLIARDS_SOURCE_ASSET_DIR) + "/" + file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    auto data = LocalizationData::Parse(text.str(), problems);
    EXPECT_TRUE(data.has_value()) << file;
    EXPECT_TRUE(problems.empty()) << file << ": " << (problems.empty() ? "" : problems.front());
    std::map<std::string, std::string> texts;
    if (!data) return texts;
    // emplace refuses a key that is already there, which is how duplicates are found; the first
    // text stays in the map.
    for (auto& item : data->items)
        EXPECT_TRUE(texts.emplace(item.key, item.value).second) << file << " repeats " << item.key;
    return texts;
}

}  // namespace

// Goes from the game's list to the files, so a key that a file holds but the list lacks is not
// reported here.
TEST(LanguageFiles, EveryLookedUpKeyInBothLanguagesWithItsPlaceholders) {
    const auto keys = KeysTheGameLooksUp();
    for (const std::string& file : LocalizationManager::m_language) {
        // Adds the file name to each failure below, since the same keys are checked for every
        // language.
        SCOPED_TRACE(file);
        const auto texts = ReadShipped(file);
        for (const auto& [key, args] : keys) {
            auto it = texts.find(key);
            if (it == texts.end()) {
                ADD_FAILURE() << "missing " << key;
                // Without a text there is nothing more to check for this key, but the rest are
                // still examined, so one run lists all the gaps.
                continue;
            }
            EXPECT_FALSE(it->second.empty()) << key;
            std::set<int> expected;
            // Arguments count from 0: 2 gives the set {0, 1}, and 0 gives the empty set, so a text
            // whose caller passes nothing fails if it holds a placeholder.
            for (int i = 0; i < args; ++i) expected.insert(i);
            EXPECT_EQ(Placeholders(it->second), expected) << key << ": " << it->second;
            EXPECT_TRUE(TagsBalanced(it->second)) << key << ": " << it->second;
        }
    }
}

// Compares the files with each other rather than with the list above, so keys that only the files
// know are covered too.
TEST(LanguageFiles, BothFilesHoldTheSameKeys) {
    const auto en = ReadShipped(LocalizationManager::m_language[LocalizationManager::kEnglish]);
    const auto kr = ReadShipped(LocalizationManager::m_language[LocalizationManager::kKorean]);
    for (const auto& [key, text] : en) {
        auto it = kr.find(key);
        if (it == kr.end()) {
            ADD_FAILURE() << "only in English: " << key;
            continue;
        }
        // Catches a translation that drops or adds an argument, even for a key the list doesn't
        // name.
        EXPECT_EQ(Placeholders(text), Placeholders(it->second)) << key;
    }
    // Only the keys missing from the English file are left to find; the shared ones were compared
    // in the first loop.
    for (const auto& [key, text] : kr)
        if (!en.contains(key)) ADD_FAILURE() << "only in Korean: " << key;
}
