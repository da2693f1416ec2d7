/*
 * Checks the Base64 coder both ways: known texts and all byte values must survive a round trip,
 * and malformed or non-canonical text must be refused.
 */
#include "engine/core/base64.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Base64, KnownVectorsRoundTrip) {
    // RFC 4648 test vectors: every padding case.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, coded] : cases) {
        EXPECT_EQ(Base64::Encode(std::string_view(plain)), coded);
        auto back = Base64::Decode(coded);
        ASSERT_TRUE(back) << coded;
        EXPECT_EQ(std::string(back->begin(), back->end()), plain);
    }
    // 256 bytes are 85 full groups and one byte over, so this also ends in "==".
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = uint8_t(i);
    EXPECT_EQ(Base64::Decode(Base64::Encode(all)), all);
    // The bits split into 62, 63 and 60, which covers both non-alphanumeric characters.
    EXPECT_EQ(Base64::Encode(std::vector<uint8_t>{0xfb, 0xff}), "+/8=");
}

TEST(Base64, RejectsMalformedText) {
    // "Zh==" and "Zm+=" use valid characters and padding but leave unused bits set.
    for (const char* bad : {"Zg", "Zg=", "Zm9", "Z===", "====", "Zg==Zg==", "Zm=v", "Zm9v\n", " Zm9v", "Zm9-",
                            "Zm9_", "Zh==", "Zm9=x===", "Zm+=", "\xff\xff\xff\xff"}) {
        EXPECT_FALSE(Base64::Decode(bad)) << bad;
    }
}
