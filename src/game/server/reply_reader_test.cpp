/*
 * Pins down the reading rules that callers of the reply reader depend on: what each read returns
 * for each kind of JSON value, how members are found by name and by position, and which bodies are
 * refused. Most tests parse a literal body, assert that it parsed, and then read through Root().
 */
#include "game/server/reply_reader.h"

#include <gtest/gtest.h>

namespace {

// The returned value points into the reply's document, so the reply must outlive it.
ReplyValue Member(const Reply& r, const char* name) {
    return r.Root()[name];
}

TEST(ReplyReader, ReadsEachValueByItsOwnRule) {
    auto r = Reply::Parse(R"({"int":42,"neg":-7,"big":9007199254740993,"dot":5.0,"exp":1e3,"str":"5",
        "text":"a\"b\\c\u00e9","null":null,"bool":true,"huge":18446744073709551615,"spaced":" 12 ",
        "bad":"12x","over":"3000000000"})");
    ASSERT_TRUE(r);
    struct Case {
        const char* name;
        int64_t number;
        float fl;
        std::string text;
        int32_t textInt;
    };
    // Each row gives the expected result of all four reads, so a value leaking into the wrong read
    // shows up. "big" is 2^53 + 1, which a double cannot hold, so it proves that integers do not
    // pass through one. "huge" exceeds int64_t and reads as 0, yet still has a float value.
    const Case cases[] = {
        {"int", 42, 42.0f, "", 0},
        {"neg", -7, -7.0f, "", 0},
        {"big", 9007199254740993, 9007199254740993.0f, "", 0},
        {"dot", 0, 5.0f, "", 0},  // a decimal point reads as 0 where a number is read
        {"exp", 0, 1000.0f, "", 0},
        {"str", 0, 0, "5", 5},                 // a text integer only from a string
        {"text", 0, 0, "a\"b\\c\xC3\xA9", 0},  // escapes decoded
        {"null", 0, 0, "", 0},
        {"bool", 0, 0, "", 0},
        {"huge", 0, 18446744073709551615.0f, "", 0},
        {"spaced", 0, 0, " 12 ", 12},
        {"bad", 0, 0, "12x", 0},
        {"over", 0, 0, "3000000000", 0},
        {"missing", 0, 0, "", 0},
    };
    for (const auto& c : cases) {
        // "missing" is not in the body, so its row checks the defaults of an absent value.
        ReplyValue v = Member(*r, c.name);
        EXPECT_EQ(v.Number(), c.number) << c.name;
        EXPECT_FLOAT_EQ(v.Float(), c.fl) << c.name;
        EXPECT_EQ(v.Text(), c.text) << c.name;
        EXPECT_EQ(v.TextInt(), c.textInt) << c.name;
    }
    EXPECT_TRUE(Member(*r, "int").IsInteger());
    EXPECT_FALSE(Member(*r, "dot").IsInteger());
    EXPECT_FALSE(Member(*r, "str").IsInteger());
}

TEST(ReplyReader, HasMeansPresentWhateverTheValue) {
    auto r = Reply::Parse(R"({"error":null,"nickname":"","chip":0})");
    ASSERT_TRUE(r);
    for (const char* m : {"error", "nickname", "chip"}) EXPECT_TRUE(r->Root().Has(m)) << m;
    EXPECT_FALSE(r->Root().Has("stat"));
    auto arr = Reply::Parse(R"([{"error":1}])");
    EXPECT_FALSE(arr->Root().Has("error")) << "an array has elements, not members";
    EXPECT_TRUE(arr->Root().At(0).Has("error"));
}

TEST(ReplyReader, MembersByPositionKeepTheReplyOrder) {
    // "user" comes before "record" in the reply although it sorts after it.
    auto r = Reply::Parse(R"({"user":[{"chip":10}],"record":[{"total":1},{"total":2}]})");
    ASSERT_TRUE(r);
    // The first At picks "user" by its place in the object, the second picks the first element of
    // its array.
    EXPECT_EQ(r->Root().At(0).At(0)["chip"].Number(), 10);
    EXPECT_EQ(r->Root().At(1).At(1)["total"].Number(), 2);
    EXPECT_FALSE(r->Root().At(2).Exists());
    // The index is past the end of a two-element array; the lookup by name on the absent result
    // must stay absent too.
    EXPECT_FALSE(r->Root().At(1).At(5)["total"].Exists());
    EXPECT_EQ(r->Root().At(0).At(0).At(0).Number(), 10) << "the first member of an object";
}

TEST(ReplyReader, EmptyMeansNoMembers) {
    // Plain values such as 5 or "x" count as empty although they exist, because only arrays and
    // objects have a size.
    const std::pair<const char*, bool> cases[] = {
        {"{}", true},    {"[]", true},          {"null", true}, {"5", true},
        {"\"x\"", true}, {R"({"a":1})", false}, {"[0]", false},
    };
    for (auto& [body, empty] : cases) {
        auto r = Reply::Parse(body);
        ASSERT_TRUE(r) << body;
        EXPECT_EQ(r->Root().IsEmpty(), empty) << body;
    }
}

TEST(ReplyReader, BodiesThatAreNotJsonAreRefused) {
    // Includes a valid value with something left over, as in "1 2": the whole body must be one
    // JSON document.
    for (const char* body : {"", "<html>", "{\"a\":", "{'a':1}", "1 2", "{\"a\":1}}"})
        EXPECT_FALSE(Reply::Parse(body)) << body;
    EXPECT_TRUE(Reply::Parse("{\"a\":1} // comment")) << "the reader is lenient about comments";
}

TEST(ReplyReader, DeepNestingDoesNotCrash) {
    // 200000 nested arrays would exhaust the stack if parsing or freeing the document used a call
    // per level.
    std::string deep(200000, '[');
    deep += std::string(200000, ']');
    auto r = Reply::Parse(deep);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Root().Size(), 1u);
    // This one is refused at the second brace, where a member name must stand.
    EXPECT_FALSE(Reply::Parse(std::string(200000, '{')));
}

TEST(ReplyReader, PlainIntegers) {
    // The last row has twenty digits, more than int64_t can hold, and is refused rather than cut
    // to the limit.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"1", 1},
        {"0", 0},
        {"-3", -3},
        {" 1\n", 1},
        {"+2", 2},
        {"", std::nullopt},
        {"1.0", std::nullopt},
        {"abc", std::nullopt},
        {"1 1", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (auto& [body, v] : cases) EXPECT_EQ(ParsePlainInteger(body), v) << body;
}

}  // namespace
