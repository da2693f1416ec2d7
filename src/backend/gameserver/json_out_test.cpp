/*
 * Writes one four-member object twice, through JsonMembers and as an ordered Json tree given to
 * Dump, and expects the same text from both.
 */
#include "backend/gameserver/json_out.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace backend {
namespace {

// The hand-written members must read exactly as the library writes them: the client parses both.
TEST(JsonMembers, WritesWhatTheLibraryWrites) {
    // The quote and backslash text stays on the hand-written path of Text; the tab, Korean, broken
    // and del ones hold a byte outside 0x20 to 0x7e and go to the library.
    const std::string texts[] = {"",
                                 "plain name",
                                 "quote \" and back\\slash",
                                 "tab\tnew\nline\x01",
                                 "\xed\x95\x9c\xea\xb8\x80 name",  // Korean
                                 "broken \xff\xfe utf-8",
                                 "del\x7f"};
    const int64_t numbers[] = {0, -1, 42, std::numeric_limits<int64_t>::min(),
                               std::numeric_limits<int64_t>::max()};
    const double reals[] = {0.0, 1.0, 1.4, 1.0 / 3.0, 1e-7, 123456789012345680.0};
    size_t k = 0;
    for (const std::string& t : texts) {
        for (int64_t n : numbers) {
            // Five numbers against six reals: over the first 30 of the 35 cases each number meets
            // each real once.
            const double x = reals[k++ % std::size(reals)];
            std::string out = "{";
            JsonMembers m(out);
            m.Int("n", n);
            m.Text("t", t);
            m.Real("x", x);
            m.Raw("r", "[1,2]");
            out += '}';
            Json j;
            j["n"] = n;
            j["t"] = t;
            j["x"] = x;
            j["r"] = Json::array({1, 2});
            EXPECT_EQ(out, Dump(j)) << t;
        }
    }
}

}  // namespace
}  // namespace backend
