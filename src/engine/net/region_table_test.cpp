/*
 * Checks the built-in local entry, the setting syntax, and that a refused setting adds nothing.
 */
#include "engine/net/region_table.h"

#include <gtest/gtest.h>

namespace engine::net {
namespace {

TEST(RegionTable, StartsWithTheLocalEntry) {
    RegionTable t;
    ASSERT_NE(t.Find("local"), nullptr);
    EXPECT_EQ(*t.Find("local"), (ServerAddress{"127.0.0.1", 5055}));
}

TEST(RegionTable, SettingAddsEntriesOrChangesNothing) {
    RegionTable t;
    // Covers both separators, stray spaces, a bracketed IPv6 host and the replacement of an
    // existing entry.
    ASSERT_TRUE(t.AddFromSetting(" kr=10.0.0.5:5055, eu=eu.example.net:6000;local=[::1]:7000 "));
    EXPECT_EQ(*t.Find("kr"), (ServerAddress{"10.0.0.5", 5055}));
    EXPECT_EQ(*t.Find("eu"), (ServerAddress{"eu.example.net", 6000}));
    EXPECT_EQ(*t.Find("local"), (ServerAddress{"::1", 7000}));

    for (const char* bad :
         {"jp", "jp=host", "jp=host:0", "jp=host:70000", "JP=host:1", "=host:1", "jp=:5055"}) {
        RegionTable u;
        std::string error;
        // The valid us entry comes first, so it has already been parsed when the bad one is met.
        EXPECT_FALSE(u.AddFromSetting(std::string("us=1.2.3.4:1,") + bad, &error)) << bad;
        EXPECT_NE(error.find("bad region entry"), std::string::npos) << bad;
        EXPECT_EQ(u.Find("us"), nullptr) << "a bad setting must not be applied halfway: " << bad;
    }
}

}  // namespace
}  // namespace engine::net
