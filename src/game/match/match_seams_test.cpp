// A local match through its seams, with the controller's own recorder in the place of the screen, the
// sound, the cue and the network: what one scored stroke and one miss show, play and ask for.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/match/match_test_fixture.h"

namespace {

using Kind = SoundRecorder::Kind;

// Each test starts from a freshly opened practice match whose first turn has begun, so the
// recorder still holds what the opening showed and asked for. Stroke then plays one whole stroke,
// from the cue's call to the start of the next turn.
class MatchSeamsTest : public MatchFixture {
protected:
    void SetUp() override {
        Open(MenuMode::Practice, GameMode::ThreeBall, GameType::DoubleMode);
        ASSERT_TRUE(app.RunUntil([&] { return gm->m_iTurnsStarted == 1; }, 600));
    }
    // The cue's call, the balls' reports, and the balls at rest at once (there are none).
    void Stroke(float power, const std::string& log) {
        // Drops the opening's calls, so the tests can index the sounds from 0 and count captions
        // and banners for this stroke alone.
        rec->Clear();
        // Taken before the shot. A scored stroke starts a new turn for the same seat, so waiting
        // for this count to rise works for a point and for a miss.
        const int turns = gm->m_iTurnsStarted;
        gm->OnShoot(power);
        ContactLog::Feed(*gm, ContactLog::Parse(log, gm->m_iTurnIndex, false));
        ASSERT_TRUE(app.RunUntil([&] { return gm->m_iTurnsStarted > turns; }, 600));
    }
    // Looks for the calls as a subsequence: other calls may lie between them. With X, A, Y, B
    // recorded, asking for A, B holds and asking for B, A does not.
    bool AskedInOrder(const std::vector<std::string>& calls) const {
        auto at = rec->asked.begin();
        for (const std::string& c : calls) {
            at = std::find(at, rec->asked.end(), c);
            if (at == rec->asked.end()) return false;
        }
        return true;
    }
};

TEST_F(MatchSeamsTest, TheFirstTurnIsAnnouncedAndTheCueAimed) {
    EXPECT_EQ(rec->turnBanners, std::vector<int>{1}) << "my turn";
    ASSERT_EQ(rec->banners.size(), 1u);
    EXPECT_EQ(rec->banners[0].title, "PRACTICE");
    EXPECT_TRUE(AskedInOrder({"SetInputReady 0", "SelectCue 0", "AimCue 0", "SetInputReady 1"}));
}

TEST_F(MatchSeamsTest, AScoredStrokeShowsAndPlaysItsPointAndKeepsTheTurn) {
    Stroke(10, "2,10,10,10,1");
    const std::vector<SoundRecorder::Call>& s = rec->sound.calls;
    // The shot, the shout, the vibration, the ball hit, the success sound and the cheer make six.
    // The check also guards the fixed indices below.
    ASSERT_GE(s.size(), 6u);
    EXPECT_EQ(s[0].kind, Kind::Effect);
    EXPECT_EQ(s[0].id, SNDUI::SHOT);
    EXPECT_EQ(s[1].kind, Kind::Voice) << "the shooter's shout, in the seat's voice";
    EXPECT_EQ(s[1].id, SNDUI::KIHAP);
    EXPECT_FLOAT_EQ(s[1].volume, 1) << "full for a strong stroke";
    EXPECT_EQ(rec->sound.Count(Kind::Vibration, 2), 1);
    EXPECT_EQ(rec->sound.Count(Kind::Effect, SNDUI::HITBALL), 1);
    EXPECT_EQ(rec->sound.Count(Kind::Effect, SNDUI::SUCCESS), 1);
    // Whichever id from YES_1 to YES_4 is played counts as the cheer.
    const auto cheer = std::find_if(s.begin(), s.end(), [](const SoundRecorder::Call& c) {
        return c.kind == Kind::Voice && c.id >= SNDUI::YES_1 && c.id <= SNDUI::YES_4;
    });
    ASSERT_NE(cheer, s.end());
    EXPECT_EQ(cheer->seat, 0);

    std::vector<int> codes;
    for (const MatchRecorder::CaptionCall& c : rec->captions) codes.push_back(c.code);
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, CaptionCode::kSuccess}))
        << "each cushion's count, then the point";
    ASSERT_EQ(rec->banners.size(), 1u);
    EXPECT_EQ(rec->banners[0].title, "THREECU");
    EXPECT_EQ(rec->banners[0].sub, "GETSCORE") << "no localisation: the key reads as itself";
    EXPECT_EQ(panel[0]->m_iScore, 1);

    EXPECT_TRUE(rec->turnBanners.empty()) << "a point keeps the turn";
    EXPECT_EQ(rec->sound.Count(Kind::Effect, SNDUI::CHANGE), 0);
    EXPECT_TRUE(AskedInOrder(
        {"CloseSkill", "SetInputReady 0", "EndSkill", "ResetCue", "AimCue 0", "SetInputReady 1"}));
}

TEST_F(MatchSeamsTest, AMissShowsTheFailureAndPassesTheTurn) {
    // Both balls are reached without a cushion, so there is no count to caption and the failure
    // stands alone.
    Stroke(3, "2,1");
    EXPECT_FLOAT_EQ(rec->sound.calls[1].volume, 0.25f) << "a soft stroke, a soft shout";
    EXPECT_EQ(rec->sound.Count(Kind::Vibration, 1), 1);
    ASSERT_EQ(rec->captions.size(), 1u);
    EXPECT_EQ(rec->captions[0].code, CaptionCode::kFailure);
    EXPECT_TRUE(rec->banners.empty());
    EXPECT_EQ(rec->turnBanners, std::vector<int>{2}) << "the other's turn";
    EXPECT_EQ(rec->sound.Count(Kind::Effect, SNDUI::CHANGE), 1);
    EXPECT_TRUE(AskedInOrder({"ResetCue", "AimCue 1", "SetInputReady 1"}));
    EXPECT_EQ(gm->m_iTurnIndex, 1);
}

}  // namespace
