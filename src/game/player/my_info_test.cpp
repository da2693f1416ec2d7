/*
 * Tests the account rules of MyInfo on local instances, leaving MyInfo::current alone. The
 * ownership tests compare the bit sets with the bool arrays, counting the latter with Owned to
 * catch entries set by mistake. LogCapture hooks into the default spdlog logger, so a test can
 * also prove that valid calls log nothing.
 */
#include "game/player/my_info.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

namespace {
// Collects what the game logs while it lives.
class LogCapture {
public:
    // The ring buffer keeps the last 32 messages, so a test that expects more would lose the
    // oldest. The pattern "%v" leaves the bare message, without time or level, which allows exact
    // comparison.
    LogCapture() : m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(32)) {
        m_sink->set_pattern("%v");
        spdlog::default_logger()->sinks().push_back(m_sink);
    }
    // Removes only its own sink, found by pointer, so the logger's other sinks stay and later
    // tests do not write into this one.
    ~LogCapture() {
        auto& sinks = spdlog::default_logger()->sinks();
        std::erase(sinks, m_sink);
    }
    std::vector<std::string> Lines() const {
        auto lines = m_sink->last_formatted();
        // The formatter ends each message with the platform's line end, "\n" or "\r\n", which is
        // stripped here.
        for (auto& l : lines)
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        return lines;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

// Each bool adds 0 or 1, so the sum is the number of owned items.
int Owned(const std::array<bool, 32>& a) {
    int n = 0;
    for (bool b : a) n += b;
    return n;
}
}  // namespace

// The initialiser {true} sets element 0 only and the other 31 become false, hence the counts of 1.
TEST(MyInfo, FreshRecordOwnsCueAndSkillZeroOnly) {
    MyInfo info;
    EXPECT_EQ(info.GetLevel(), 1);
    EXPECT_EQ(info.Info.iExp, 0);
    EXPECT_EQ(info.GetChip(), 0);
    EXPECT_TRUE(info.Info.bPurchasedCue[0]);
    EXPECT_TRUE(info.Info.bPurchasedSkill[0]);
    EXPECT_EQ(Owned(info.Info.bPurchasedCue), 1);
    EXPECT_EQ(Owned(info.Info.bPurchasedSkill), 1);
    EXPECT_EQ(info.Info.iCurrentCue, 0);
    EXPECT_EQ(info.Info.iPic, 1);
    EXPECT_EQ(info.GetFlag(), "us");
}

TEST(MyInfo, InitForgetsTheLastAccountButKeepsTheLogInId) {
    MyInfo info;
    info.Info.id = "member-7";
    info.ChangeName("Kim");
    // 300 experience is well past the first threshold, so the level really has to fall back to 1
    // in Init.
    info.SetExp(300);
    info.SetChip(5000);
    info.SetFlag("kr");
    info.ChangePicture(4);
    // With all 32 bits set, every cue becomes owned, so Init must clear the whole array and not
    // just its first entries.
    info.itemCue = 0xffffffffu;
    info.CheckAllItemsCue();
    info.PurchasedSkill(3);
    info.SetRecord(0, 10, 4, 1, 5, 2, 80, 1.5f, 3);

    info.Init();
    EXPECT_EQ(info.GetLevel(), 1);
    EXPECT_EQ(info.Info.iExp, 0);
    EXPECT_EQ(info.GetChip(), 0);
    EXPECT_EQ(info.Info.name, "");
    EXPECT_EQ(info.GetFlag(), "us");
    EXPECT_EQ(info.Info.iPic, 1);
    EXPECT_EQ(info.Info.iCurrentCue, 0);
    EXPECT_EQ(Owned(info.Info.bPurchasedCue), 1) << "cues above 9 are forgotten too";
    EXPECT_EQ(Owned(info.Info.bPurchasedSkill), 1);
    EXPECT_EQ(info.itemCue, 0u);
    EXPECT_EQ(info.itemSkill, 0u);
    EXPECT_EQ(info.record[0].iTotal, 0);
    EXPECT_EQ(info.Info.id, "member-7");
}

TEST(MyInfo, BitSetsExpandIntoOwnershipWithItemZeroAlwaysOwned) {
    MyInfo info;
    info.itemCue = 0;
    info.CheckAllItemsCue();
    EXPECT_TRUE(info.Info.bPurchasedCue[0]);
    EXPECT_EQ(Owned(info.Info.bPurchasedCue), 1);

    // Bit 31 covers the top of the set. Bit 0 is left clear, so the count of 3 is cues 3 and 31
    // plus the free one.
    info.itemCue = (1u << 3) | (1u << 31);
    info.itemSkill = 1u << 2;
    info.CheckAllItemsCue();
    info.CheckAllItemsSkill();
    EXPECT_TRUE(info.Info.bPurchasedCue[3] && info.Info.bPurchasedCue[31] && info.Info.bPurchasedCue[0]);
    EXPECT_EQ(Owned(info.Info.bPurchasedCue), 3);
    EXPECT_TRUE(info.Info.bPurchasedSkill[2] && info.Info.bPurchasedSkill[0]);
    EXPECT_EQ(Owned(info.Info.bPurchasedSkill), 2);

    info.itemSkill = 0;  // a skill sold back on the server: the array follows
    info.CheckAllItemsSkill();
    EXPECT_FALSE(info.Info.bPurchasedSkill[2]);
}

TEST(MyInfo, PurchasesAndTheValuesSentWithThem) {
    MyInfo info;
    info.itemCue = 1u;
    EXPECT_EQ(info.BuyingCue(4), 0b10001u);
    EXPECT_EQ(info.itemCue, 1u) << "BuyingCue only computes";
    // The skill bits start at 0, so the result has bit 1 alone: the free skill is in the array but
    // not in the bit set.
    EXPECT_EQ(info.BuyingSkill(1), 0b10u);

    info.PurchasedCue(4);
    EXPECT_TRUE(info.Info.bPurchasedCue[4]);
    EXPECT_EQ(info.Info.iCurrentCue, 4) << "a bought cue is equipped";
    EXPECT_EQ(info.itemCue, 0b10001u);

    info.PurchasedSkill(2);
    EXPECT_TRUE(info.Info.bPurchasedSkill[2]);
    EXPECT_EQ(info.itemSkill, 0b100u);

    info.BuyCue(6);
    info.BuySkill(3);
    // 0b10001 from the earlier purchase plus bit 6 gives 0b1010001; the skills go from 0b100 to
    // 0b1100 in the same way.
    EXPECT_EQ(info.itemCue, 0b1010001u);
    EXPECT_FALSE(info.Info.bPurchasedCue[6]) << "BuyCue sets the bit only";
    EXPECT_EQ(info.itemSkill, 0b1100u);
}

TEST(MyInfo, BitPositionsOutsideTheSetAreRejectedWithTheLoggedError) {
    LogCapture log;
    // The highest and lowest bits are set, so clearing position 31 must leave exactly 1.
    const uint32_t v = 0x8000'0001u;
    EXPECT_EQ(MyInfo::SetBit(v, 31, 0), 1u);
    EXPECT_EQ(MyInfo::SetBit(v, 5, 1), v | 32u);
    EXPECT_TRUE(MyInfo::GetBit(v, 31));
    EXPECT_FALSE(MyInfo::IsItemBought(v, 1));
    // Position 31 is still valid, and asking for an item that is not owned is an ordinary false,
    // not an error.
    EXPECT_TRUE(log.Lines().empty());

    for (int bad : {32, -1, 1000}) {
        EXPECT_EQ(MyInfo::SetBit(v, bad, 1), v);
        EXPECT_FALSE(MyInfo::GetBit(0xffffffffu, bad));
    }
    auto lines = log.Lines();
    // Three bad positions with one SetBit and one GetBit each make six messages, one per call.
    ASSERT_EQ(lines.size(), 6u);
    for (auto& l : lines) EXPECT_EQ(l, "유효하지 않은 아이템 인덱스입니다.");

    MyInfo info;
    info.PurchasedCue(40);
    info.PurchasedSkill(-2);
    EXPECT_EQ(info.itemCue, 0u);
    EXPECT_EQ(info.Info.iCurrentCue, 0) << "an unknown cue is not equipped";
    // SetBit returns the value it was given for a bad position, so the unchanged empty set comes
    // back.
    EXPECT_EQ(info.BuyingCue(32), 0u);
}

TEST(MyInfo, SetRecordDerivesTheWinRate) {
    MyInfo info;
    info.SetRecord(1, 8, 2, 3, 6, 4, 123, 0.875f, 12);
    const Record& r = info.record[1];
    EXPECT_EQ(r.iTotal, 8);
    EXPECT_EQ(r.iWin, 2);
    EXPECT_EQ(r.iMiss, 3);
    EXPECT_EQ(r.iHighrun, 6);
    EXPECT_EQ(r.iDoublePoint, 4);
    EXPECT_EQ(r.iScore, 123);
    EXPECT_FLOAT_EQ(r.fEver, 0.875f);
    EXPECT_EQ(r.iRank, 12);
    // 2 wins of 8 played: 2 / 8 * 100 = 25.
    EXPECT_FLOAT_EQ(r.fPercent, 25.0f);
    EXPECT_EQ(info.record[0].iTotal, 0) << "the other ball game is untouched";

    info.SetRecord(0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(info.record[0].fPercent, 0.0f);
    // Played but never won gives 0 as well, this time through the iWin test rather than the iTotal
    // one.
    info.SetRecord(0, 5, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(info.record[0].fPercent, 0.0f);

    // A rank of 0 or less is stored as it comes, not clamped.
    info.SetRank(1, -1);
    EXPECT_EQ(info.record[1].iRank, -1);
    info.SetRank(2, 5);  // no such ball game: logged, nothing changes
    // Index -1 is refused before any field is written, so record 0 keeps the total of 5 set above.
    info.SetRecord(-1, 1, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(info.record[0].iTotal, 5);
    EXPECT_EQ(info.record[1].iRank, -1);
}
