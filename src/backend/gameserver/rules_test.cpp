/*
 * Checks rules that need no server or database: the bounds of weeks and months, the cleaning of
 * nicknames and email addresses, and the form of generated codes, ids and hashes. Inputs and
 * expected values are fixed, except for the random codes and ids, where only length, digits and
 * difference are tested.
 */
#include <gtest/gtest.h>

#include "backend/gameserver/game_api.h"
#include "backend/gameserver/periods.h"
#include "backend/gameserver/secrets.h"

namespace backend {
namespace {

TEST(Periods, WeeksStartOnMondayAndMonthsOnTheFirst) {
    const int64_t wed = 1797984000 + 12 * 3600;  // 2026-12-23 12:00 UTC, a Wednesday
    Period w = WeekOf(wed, 0);
    EXPECT_EQ(FirstDayText(w, 0), "2026.12.21");
    EXPECT_EQ(LastDayText(w, 0), "2026.12.27");
    EXPECT_EQ(w.end - w.start, 7 * 86400);
    Period m = MonthOf(wed, 0);
    EXPECT_EQ(FirstDayText(m, 0), "2026.12.01");
    EXPECT_EQ(LastDayText(m, 0), "2026.12.31");
    // Nine hours east it is already Thursday; on Sunday 20:00 UTC it is Monday there.
    const int64_t sunday = wed + 4 * 86400 + 8 * 3600;
    // Sunday 20:00 UTC plus 540 minutes is Monday 05:00, so the same moment falls into the next
    // week there.
    EXPECT_EQ(FirstDayText(WeekOf(sunday, 540), 540), "2026.12.28");
    EXPECT_EQ(FirstDayText(WeekOf(sunday, 0), 0), "2026.12.21");
    EXPECT_EQ(LastDayText(MonthOf(1803859200 - 1, 0), 0), "2027.02.28");  // the last second of February
}

TEST(Input, NicknamesAreTrimmedAndBounded) {
    EXPECT_EQ(CleanNickname("  Kim  "), "Kim");
    EXPECT_EQ(CleanNickname("\xE3\x80\x80\xEA\xB9\x80\xEC\xB2\xA0\xEC\x88\x98"),
              "\xEA\xB9\x80\xEC\xB2\xA0\xEC\x88\x98");
    // Sixteen letters are the longest accepted here; the list below refuses the same run with a
    // seventeenth.
    EXPECT_EQ(CleanNickname("abcdefghijklmnop"), "abcdefghijklmnop");
    EXPECT_EQ(CleanNickname("say \"hi\"\\"), "say \"hi\"\\");
    for (const char* bad :
         {"", "   ", "abcdefghijklmnopq", "a\nb", "a\x7f", "\xC0\xAF", "\xED\xA0\x80", "\xFF",
          "Kim\xE2\x80\xAE", "K\xE2\x80\x8Bim", "\xEF\xBB\xBFKim", "K\xE2\x81\xA6im"})
        EXPECT_FALSE(CleanNickname(bad)) << bad;
}

TEST(Input, EmailAddressesAreNormalised) {
    EXPECT_EQ(CleanEmail(" Player.One@Example.COM "), "player.one@example.com");
    // Each entry breaks one rule, such as a domain without a dot, two @ signs or an inner space. A
    // line break inside the address is refused, not removed.
    for (const char* bad : {"abc", "a@b", "@b.cd", "a@@b.cd", "a b@c.de", "a@b..cd", "a@.b.cd", "a\r\n@b.cd"})
        EXPECT_FALSE(CleanEmail(bad)) << bad;
}

TEST(Secrets, CodesAndIdsHaveTheirShape) {
    // Repeated because a code that lost its leading zeros would be short only now and then.
    for (int i = 0; i < 200; ++i) {
        std::string code = NewEmailCode();
        ASSERT_EQ(code.size(), 6u);
        ASSERT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    }
    EXPECT_EQ(NewMemberId().size(), 32u);
    EXPECT_NE(NewMemberId(), NewMemberId());
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace backend
