/*
 * Pins the exact text a form produces: field order, escaping, number formatting, and the results
 * of a missing field and an empty form.
 */
#include "game/server/server_form.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ServerForm, KeepsFieldOrderAndEncodesValues) {
    ServerForm f;
    f.AddField("idx", 12)
        .AddField("member_id", "a b&c")
        .AddField("chip", -500)
        .AddField("cue", uint32_t{0x80000001});
    f.AddField("ever", 1.25f).AddField("nickname", "\xED\x95\x9C");
    // The cue 0x80000001 has its top bit set and must come out as 2147483649, not as a negative
    // number. The three UTF-8 bytes of the nickname are each escaped on their own.
    EXPECT_EQ(f.Encode(), "idx=12&member_id=a%20b%26c&chip=-500&cue=2147483649&ever=1.25&nickname=%ED%95%9C");
    EXPECT_EQ(*f.Find("chip"), "-500");
    EXPECT_EQ(f.Find("none"), nullptr);
    EXPECT_EQ(ServerForm().Encode(), "");
}

TEST(ServerForm, FloatsInTheShortestGeneralForm) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},
        {2.0f, "2"},
        {0.1f, "0.1"},
        {1.5f, "1.5"},
        {-0.25f, "-0.25"},
        {1.2345678f, "1.2345678"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
        {std::numeric_limits<float>::infinity(), "0"},
    };
    for (auto& [v, text] : cases) EXPECT_EQ(ServerForm::FormatFloat(v), text) << v;
}

}  // namespace
