/*
 * Tests the stored-record codec as a whole and then its stages: the exact packed form and the
 * round trip first, then partial, mistyped and corrupt texts, and last the DEFLATE and UTF-16
 * converters by themselves. Many of the corrupt texts are made by running real encoding stages on
 * bad content, so that they get past the earlier decoding stages.
 */
#include "game/server/login_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/core/base64.h"
#include "game/server/deflate.h"
#include "game/server/utf16.h"

namespace {

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(LoginInfoCodec, InitialRecordEncodesToThePackedCompactJson) {
    const std::string expected =
        R"({"idx":0,"memberid":"","email":"","iStat":0,"bLogin":false,"bGuest":false,"nickname":""})";
    const std::string text = EncodeJson(LoginInfo{});
    // Comparing with the stages themselves keeps the test independent of the exact bytes that the
    // zlib in use produces.
    EXPECT_EQ(text, engine::Base64::Encode(Compress(Utf8ToUtf16Le(expected))));
    // Unpacked by hand, step by step.
    auto packed = engine::Base64::Decode(text);
    ASSERT_TRUE(packed);
    auto utf16 = Decompress(*packed);
    ASSERT_TRUE(utf16);
    ASSERT_EQ(utf16->size(), expected.size() * 2);
    EXPECT_EQ((*utf16)[0], '{');
    EXPECT_EQ((*utf16)[1], 0) << "little-endian, no byte-order mark";
    EXPECT_EQ(Utf16LeToUtf8(*utf16), expected);
    EXPECT_EQ(DecodeJson<LoginInfo>(text), LoginInfo{});
}

TEST(LoginInfoCodec, RoundTripsEveryField) {
    LoginInfo in;
    // The largest int32_t, which is the upper limit ReadInt accepts for idx.
    in.idx = 2147483647;
    in.memberid = "m-\"quoted\"\\slash";
    in.email = "player@mail.example";
    in.iStat = 100;
    in.bLogin = true;
    in.bGuest = true;
    in.nickname = "\xEB\x8B\xB9\xEA\xB5\xAC \xF0\x9F\x8E\xB1";  // Korean and an emoji (a surrogate pair)
    EXPECT_EQ(DecodeJson<LoginInfo>(EncodeJson(in)), in);
}

TEST(LoginInfoCodec, MissingOrMistypedMembersKeepInitialValues) {
    auto pack = [](const std::string& json) { return engine::Base64::Encode(Compress(Utf8ToUtf16Le(json))); };
    auto a = DecodeJson<LoginInfo>(pack(R"({"idx":7,"email":"x@y.zz"})"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->idx, 7);
    EXPECT_EQ(a->email, "x@y.zz");
    EXPECT_EQ(a->iStat, 0);
    // Each value has a type its reader refuses: a fraction for iStat, a number for bLogin and
    // memberid. "idx" comes twice, and neither value is usable: a string, and a number beyond
    // int32_t.
    auto b =
        DecodeJson<LoginInfo>(pack(R"({"idx":"7","iStat":1.5,"bLogin":1,"memberid":3,"idx":99999999999})"));
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, LoginInfo{});
}

TEST(LoginInfoCodec, CorruptTextIsAbsent) {
    auto pack = [](const std::vector<uint8_t>& raw) { return engine::Base64::Encode(raw); };
    const std::vector<uint8_t> good = *engine::Base64::Decode(EncodeJson(LoginInfo{}));
    // Half of a valid stream: inflate runs out of input before the end mark, which Decompress
    // answers with nullopt.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // Two characters give four bytes; the fifth leaves half a UTF-16 unit at the end.
    std::vector<uint8_t> odd = Utf8ToUtf16Le("{}");
    odd.push_back('x');
    const std::pair<const char*, std::string> cases[] = {
        {"not Base64", "@@@@"},
        {"Base64 with blanks", "AAAA AAAA"},
        {"empty", ""},
        {"not DEFLATE", pack(Bytes("\xff\xff\xff\xff garbage"))},
        {"cut DEFLATE", pack(cut)},
        {"not JSON", pack(Compress(Utf8ToUtf16Le("idx=1")))},
        {"JSON but not an object", pack(Compress(Utf8ToUtf16Le("[1,2]")))},
        {"UTF-8 instead of UTF-16", pack(Compress(Bytes(R"({"idx":1})")))},
        {"odd UTF-16 length", pack(Compress(odd))},
    };
    // The UTF-8 text is nine bytes long, so like the odd-length case it already fails in
    // Utf16LeToUtf8, before the JSON parser sees it.
    for (auto& [what, text] : cases) EXPECT_FALSE(DecodeJson<LoginInfo>(text)) << what;
}

TEST(Deflate, RoundTripsAndRefusesWhatIsNotOneCompleteStream) {
    std::mt19937 rng(3);
    // Random bytes hardly compress, and 100000 of them take seven rounds of the 16384-byte chunk
    // in Decompress.
    std::vector<uint8_t> noise(100000);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    for (const auto& in : {std::vector<uint8_t>{}, Bytes("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), noise}) {
        auto out = Decompress(Compress(in));
        ASSERT_TRUE(out);
        EXPECT_EQ(*out, in);
    }
    // Raw: no zlib header.
    auto packed = Compress(Bytes("hello"));
    EXPECT_NE(packed[0], 0x78);
    EXPECT_FALSE(Decompress({}));
    EXPECT_FALSE(Decompress({0x78, 0x9c, 0x01}));
    // A small stream that inflates past the cap is refused, not expanded.
    std::vector<uint8_t> zeros(4u << 20, 0);
    auto bomb = Compress(zeros);
    EXPECT_LT(bomb.size(), 8000u);
    EXPECT_FALSE(Decompress(bomb, 1u << 20));
    // A cap equal to the real size must still pass, since the limit is inclusive.
    EXPECT_TRUE(Decompress(bomb, 4u << 20));
}

TEST(Utf16, ConvertsBothWaysAndReplacesBrokenText) {
    EXPECT_EQ(Utf8ToUtf16Le("A\xC3\xA9"), (std::vector<uint8_t>{'A', 0, 0xE9, 0}));
    // U+1F3B1 does not fit 16 bits, so it becomes the surrogate pair D83C DFB1, each half with its
    // low byte first.
    EXPECT_EQ(Utf8ToUtf16Le("\xF0\x9F\x8E\xB1"), (std::vector<uint8_t>{0x3C, 0xD8, 0xB1, 0xDF}));
    EXPECT_EQ(Utf8ToUtf16Le("\xFF"), (std::vector<uint8_t>{0xFD, 0xFF}));
    EXPECT_EQ(Utf16LeToUtf8({0x00, 0xD8, 'a', 0}),
              "\xEF\xBF\xBD"
              "a")
        << "an unpaired surrogate";
    EXPECT_FALSE(Utf16LeToUtf8({'a'}));
}

}  // namespace
