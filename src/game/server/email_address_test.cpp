/*
 * Holds the hand-written check to the regular expression it stands for. The table runs through
 * both, so a wrong entry shows up as such, and the random test compares the two on 40000 short
 * texts. Long addresses go through the hand-written check alone.
 */
#include "game/server/email_address.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace {

// The pattern the check stands for; fine for short texts only.
const std::regex& Pattern() {
    static const std::regex p(
        R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)");
    return p;
}

TEST(EmailAddress, Cases) {
    const std::pair<const char*, bool> cases[] = {
        {"a@bc.de", true},
        {"first.last@mail.co.kr", true},
        {"user_1@host-name.info", true},
        {"x@10.0.0.255", true},
        {"x@099.1.2.3", true},
        {"ab@c1.de", true},
        {"abc", false},
        {"a@b.cd", false},
        {"a@bc.museum", false},
        {"@mail.com", false},
        {"a b@mail.com", false},
        {"", false},
        {"1@mail.com", false},
        {"a..b@mail.com", false},
        {"a@mail..com", false},
        {"x@256.1.1.1", false},
        {"x@1.2.3", false},
        {"a@b@mail.com", false},
        {"a@1mail.com", false},
        {"a@mail.c0m", false},
        {"_@mail.com", false},
    };
    for (auto& [address, ok] : cases) {
        EXPECT_EQ(IsEmailAddress(address), ok) << address;
        EXPECT_EQ(std::regex_match(address, Pattern()), ok) << "the table itself is wrong for " << address;
    }
}

TEST(EmailAddress, AgreesWithThePatternOnRandomShortTexts) {
    // The fixed seed makes a failing text reproducible.
    std::mt19937 rng(7);
    // One or two characters of each class the check tells apart, so that short random texts often
    // touch its rules.
    const std::string alphabet = "aZ19_-.@";
    for (int n = 0; n < 40000; ++n) {
        std::string s;
        const int len = static_cast<int>(rng() % 14);
        for (int i = 0; i < len; ++i) s.push_back(alphabet[rng() % alphabet.size()]);
        // Bias towards the interesting shapes.
        if (n % 3 == 0) s = s + "@ab.cd";
        // When n is a multiple of 15 both additions apply, and the text has at least two "@",
        // which must be refused.
        if (n % 5 == 0) s = "ab@" + s;
        ASSERT_EQ(IsEmailAddress(s), std::regex_match(s, Pattern())) << s;
    }
}

TEST(EmailAddress, LongAddressesAreCheckedAtOnce) {
    std::string s = "a@";
    for (int i = 0; i < 10000; ++i) s += "aaaaa.";
    // The pattern can split each "aaaaa" between its two adjoining repeats in four ways, so a bad
    // ending multiplies a backtracking matcher's attempts with every label.
    EXPECT_FALSE(IsEmailAddress(s + "1"));
    EXPECT_TRUE(IsEmailAddress(s + "com"));
}

}  // namespace
