/*
 * Checks the markup parser and the UTF-8 helpers with fixed inputs, no font or layout needed.
 * Parsed characters are either turned back into UTF-8 to compare the visible text, or looked at
 * one by one for style and source offset. Colour parsing and the decoder's handling of broken
 * bytes are tested directly.
 */
#include "engine/render/rich_text.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

std::string Shown(const std::vector<StyledChar>& chars) {
    std::string s;
    for (const auto& c : chars) Utf8::Append(s, c.codepoint);
    return s;
}

TEST(RichText, ShowsTextWithTagsRemovedAndKeepsWhatIsNotATag) {
    struct Case {
        const char* markup;
        const char* shown;
    } cases[] = {
        {"plain", "plain"},
        {"<size=40>big</size> small", "big small"},
        {"<color=red>빨강</color> and <color=#00FF00>green</color>", "빨강 and green"},
        {"<COLOR=\"yellow\">q</color>", "q"},
        {"<b><i>both</i></b>", "both"},
        {"unclosed <size=20>stays big", "unclosed stays big"},
        {"stray </color> close", "stray </color> close"},
        {"<unknown>tag", "<unknown>tag"},
        {"a < b > c", "a < b > c"},
        {"<color=nosuch>x</color>", "<color=nosuch>x</color>"},
        {"<size=abc>x", "<size=abc>x"},
        {"<<size=2>x", "<x"},
        {"line\nbreak", "line\nbreak"},
        {"<size=30>", ""},
    };
    // Rejected markup has to survive whole: an unknown tag, a bad value, or a closing tag with
    // nothing open. In "<<size=2>x" the first "<" is text and the tag after it is still applied.
    // The markup is printed on failure to tell which row broke.
    for (const auto& c : cases) EXPECT_EQ(RichText::StripTags(c.markup), c.shown) << c.markup;
}

TEST(RichText, StylesFollowTheNestingOfTags) {
    TextStyle base;
    base.size = 20;
    base.color = Color(1, 1, 1, 0.5f);
    auto chars = RichText::Parse("a<size=40>b<color=#FF000080>c<size=50%>d</size>e</color></size>f", base);
    ASSERT_EQ(Shown(chars), "abcdef");
    EXPECT_EQ(chars[0].style.size, 20);
    EXPECT_EQ(chars[1].style.size, 40);
    // Percentages build on the enclosing tag, not on the base: 50% of 40 is 20, where the base
    // size of 20 would give 10.
    EXPECT_EQ(chars[3].style.size, 20);  // 50% of the enclosing 40
    EXPECT_EQ(chars[4].style.size, 40);
    EXPECT_EQ(chars[5].style.size, 20);
    // A tagged colour keeps its own alpha times the label's.
    EXPECT_FLOAT_EQ(chars[2].style.color.r, 1);
    EXPECT_FLOAT_EQ(chars[2].style.color.g, 0);
    // 0x80 is 128, so the expected alpha is 128 / 255 * 0.5, about 0.251.
    EXPECT_NEAR(chars[2].style.color.a, 128 / 255.0f * 0.5f, 1e-6);
    EXPECT_EQ(chars[5].style.color, base.color);
    // The offset counts bytes of markup, tags included: "a" is one byte and "<size=40>" nine, so
    // "b" starts at 10.
    EXPECT_EQ(chars[1].sourceIndex, 10);
}

TEST(RichText, MonospaceInEmsFollowsTheCurrentSize) {
    TextStyle base;
    base.size = 10;
    auto chars =
        RichText::Parse("<size=30><mspace=0.5em>1</mspace></size><mspace=12px>2</mspace><mspace=7>3", base);
    ASSERT_EQ(Shown(chars), "123");
    // 0.5em inside size 30 is 15; measured against the base size of 10 it would be 5. Values in px
    // or without a unit are taken as they are.
    EXPECT_FLOAT_EQ(chars[0].style.monospace, 15);
    EXPECT_FLOAT_EQ(chars[1].style.monospace, 12);
    EXPECT_FLOAT_EQ(chars[2].style.monospace, 7);
}

TEST(RichText, PlainModeKeepsTagsAsText) {
    EXPECT_EQ(Shown(RichText::Parse("<b>x</b>", {}, false)), "<b>x</b>");
}

TEST(RichText, ColoursByNameAndHex) {
    EXPECT_EQ(RichText::ParseColor("orange"), Color::Bytes(255, 165, 0));
    EXPECT_EQ(RichText::ParseColor("#f00"), Color::Bytes(255, 0, 0));
    EXPECT_EQ(RichText::ParseColor("#00ff0080"), Color::Bytes(0, 255, 0, 128));
    EXPECT_FALSE(RichText::ParseColor("#12345"));
    EXPECT_FALSE(RichText::ParseColor("#GG0000"));
    EXPECT_FALSE(RichText::ParseColor(""));
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
    // FF cannot start a sequence and C3 lacks its continuation byte, yet the "(" after it must
    // survive. The surrogate ED A0 80 and the overlong C0 AF are expected to give one replacement
    // each.
    std::u32string d = Utf8::Decode("a\xFF\xC3(\xE2\x82\xAC\xED\xA0\x80\xC0\xAF한");
    EXPECT_EQ(d, std::u32string(U"a\uFFFD\uFFFD(€\uFFFD\uFFFD한"));
    EXPECT_EQ(Utf8::Encode(U"한글 abc"), "한글 abc");
    EXPECT_EQ(Utf8::Length("한글ab"), 4u);
    EXPECT_EQ(Utf8::OffsetOf("한글ab", 2), 6u);
    EXPECT_EQ(Utf8::OffsetOf("ab", 9), 2u);
}

TEST(Utf8, DecodesKoreanAndReplacesBrokenBytes) {
    EXPECT_EQ(Utf8::Decode("\xEC\x97\xB0\xEC\x8A\xB5"), std::u32string({0xC5F0, 0xC2B5}));
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(Utf8::Decode("a\xFF"
                           "b"),
              std::u32string({U'a', 0xFFFD, U'b'}));
    EXPECT_EQ(Utf8::Decode("\xEC\x97"), std::u32string({0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace engine
