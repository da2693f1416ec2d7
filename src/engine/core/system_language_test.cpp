/*
 * Sets the real process environment to check which locale variable wins, then puts the earlier
 * values back.
 */
#include "engine/core/system_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

TEST(SystemLanguage, FollowsTheLocaleEnvironmentInPosixOrder) {
    // Values are copied into strings because the pointers from getenv may not survive the setenv
    // calls below.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        saved.push_back({var, v ? std::optional<std::string>(v) : std::nullopt});
    }
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "ko_KR.UTF-8", 1);
    EXPECT_EQ(SystemLanguage(), "Korean");
    setenv("LC_MESSAGES", "en_US.UTF-8", 1);
    EXPECT_EQ(SystemLanguage(), "English");
    setenv("LC_ALL", "ko", 1);
    EXPECT_EQ(SystemLanguage(), "Korean");
    // LC_MESSAGES still says English here, so Unknown shows there is no fallback.
    setenv("LC_ALL", "xx_YY", 1);
    EXPECT_EQ(SystemLanguage(), "Unknown");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    EXPECT_EQ(SystemLanguage(), "Unknown");
    // Variables that were unset at the start need no work, as all three were just cleared.
    for (auto& [var, v] : saved)
        if (v) setenv(var, v->c_str(), 1);
}
