/*
 * Checks the locale parser on a table, then the order in which GetcountryCode consults the
 * variables and the source. The second test changes the process environment and the static source
 * step by step, so its expectations depend on the lines above them.
 */
#include "game/server/country_plugin.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(CountryPlugin, TerritoryOfTheLocale) {
    const std::pair<const char*, const char*> cases[] = {
        {"ko_KR.UTF-8", "kr"}, {"en_US", "us"}, {"de_DE@euro", "de"}, {"pt_BR.utf8", "br"}, {"C", ""},
        {"POSIX", ""},         {"en", ""},      {"C.UTF-8", ""},      {"sr_RS_x", ""},      {"xx_1A", ""},
    };
    for (auto& [locale, code] : cases) EXPECT_EQ(CountryPlugin::FromLocale(locale), code) << locale;
}

TEST(CountryPlugin, FirstSetVariableDecidesAndNoneGivesUs) {
    // Set but empty, so the search must move on to LC_MESSAGES.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    setenv("LANG", "ko_KR.UTF-8", 1);
    EXPECT_EQ(CountryPlugin::GetcountryCode(), "jp");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(CountryPlugin::GetcountryCode(), "kr");
    setenv("LANG", "C.UTF-8", 1);
    EXPECT_EQ(CountryPlugin::GetcountryCode(), "us");
    unsetenv("LANG");
    EXPECT_EQ(CountryPlugin::GetcountryCode(), "us");
    FixedCountry vietnam("vn"), unknown("");
    CountryPlugin::source = &vietnam;
    EXPECT_EQ(CountryPlugin::GetcountryCode(), "vn");
    CountryPlugin::source = &unknown;
    EXPECT_EQ(CountryPlugin::GetcountryCode(), "us") << "a service that does not know";
    // The source points at locals of this test and must be cleared before they go out of scope.
    CountryPlugin::source = nullptr;
}

}  // namespace
