/*
 * Pins down what the form parser accepts and refuses, first for whole bodies and then for single
 * numbers. Each test builds its own input, so they share no state.
 */
#include "backend/gameserver/form.h"

#include <gtest/gtest.h>

namespace backend {
namespace {

TEST(Form, DecodesFieldsInOrder) {
    auto f = Form::Parse("idx=12&nickname=%EA%B9%80+Kim&email=a%40b.cd&empty=&flag");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->fields().size(), 5u);
    EXPECT_EQ(*f->Find("nickname"), "\xEA\xB9\x80 Kim");
    EXPECT_EQ(*f->Find("email"), "a@b.cd");
    EXPECT_EQ(*f->Find("empty"), "");
    EXPECT_EQ(*f->Find("flag"), "");
    EXPECT_EQ(f->Int("idx"), 12);
    EXPECT_FALSE(f->Find("missing"));
}

TEST(Form, RefusesMalformedBodies) {
    for (const char* body : {"a=%", "a=%4", "a=%zz", "=1", "a=1&a=2", "%=1"}) {
        EXPECT_FALSE(Form::Parse(body)) << body;
    }
    std::string many;
    // The trailing '&' leaves an empty pair that is not counted, so these 40 fields just fit a
    // limit of 40.
    for (int i = 0; i < 40; ++i) many += "f" + std::to_string(i) + "=1&";
    EXPECT_FALSE(Form::Parse(many, 32));
    EXPECT_TRUE(Form::Parse(many, 40));
}

TEST(Form, IntegersAreStrictDecimal) {
    EXPECT_EQ(ParseInt("-50000"), -50000);
    EXPECT_EQ(ParseInt("0"), 0);
    // The run of nines has 20 digits, so it passes the length check and is refused for overflow.
    for (const char* bad : {"", "+1", " 1", "1 ", "1.0", "0x10", "99999999999999999999", "1e3", "--1"}) {
        EXPECT_FALSE(ParseInt(bad)) << bad;
    }
    EXPECT_DOUBLE_EQ(*ParseReal("0.5"), 0.5);
    EXPECT_FALSE(ParseReal("nan"));
    EXPECT_FALSE(ParseReal("1e999"));
}

}  // namespace
}  // namespace backend
