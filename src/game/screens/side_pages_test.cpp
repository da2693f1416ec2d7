// The ranking list's row recycler and row display, and the flag rule the profile shares with it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/ui_test_support.h"
#include "game/screens/flag_image.h"
#include "game/screens/ranking_mgr.h"
#include "game/server/rank_info.h"

using namespace engine;

namespace {

class SidePagesTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // RankInfo keeps its state outside the fixture, so it is reset to keep one test's data out
        // of the next.
        RankInfo::Reset();
    }
    // A list of 50 places, 7 live rows, 96 apart, inside a scroll view.
    RankScroll* List() {
        RectTransform* content = Element("Content", {}, {2182, 96 * 50});
        // The list is kept inactive until its content, row height, row count and row factory are
        // set, so it cannot start building rows without them.
        content->gameObject().SetActive(false);
        auto* list = content->gameObject().AddComponent<RankScroll>();
        list->m_content = content;
        list->m_height = 96;
        list->m_iCount = 7;
        list->m_item = [](Transform* parent, int) {
            GameObject* g = GameObject::Create("Row", parent);
            g->AddComponent<RectTransform>();
            return g->AddComponent<ItemRank>();
        };
        content->gameObject().SetActive(true);
        app.RunFrames(1);
        return list;
    }
    // Returns the places that have a row at present, in ascending order. m_listItem has a slot for
    // each place, and the slot is null where no row exists.
    static std::vector<int> Live(const RankScroll& list) {
        std::vector<int> live;
        for (size_t k = 0; k < list.m_listItem.size(); ++k)
            if (list.m_listItem[k]) live.push_back(static_cast<int>(k));
        return live;
    }
    // Builds a single row without a list: the background image sits on the row itself, the flag
    // and the texts on children, so SetRank can be tested alone.
    ItemRank* Row() {
        RectTransform* rt = Element("Row", {}, {2182, 90});
        auto* row = rt->gameObject().AddComponent<ItemRank>();
        row->m_img = rt->gameObject().AddComponent<Image>();
        row->m_imgFlag = Element("Flag", {}, {84, 56}, &rt->transform())->gameObject().AddComponent<Image>();
        for (auto& t : row->m_txt)
            t = Element("Text", {}, {100, 50}, &rt->transform())->gameObject().AddComponent<Text>();
        return row;
    }
};

TEST_F(SidePagesTest, TheRecyclerKeepsAWindowOfRowsAndNeverGoesPastFifty) {
    RankScroll* list = List();
    // Rows start at y -14 and stop after the first one below the list's height (-372.3): rows 0..4.
    EXPECT_EQ(Live(*list), (std::vector<int>{0, 1, 2, 3, 4}));
    // A drag moves the content a little per update, down to past the end and back up.
    auto scrollTo = [&](float y) {
        list->m_content->anchoredPosition = {0, y};
        list->OnScroll();
        app.RunFrames(1);  // destroyed rows go at the end of the frame
        // The first place in sight. At y 480 it is 5, so rows 5 to 9 must exist; at y 5760 the
        // quotient 60 is clamped to 43, so rows 43 to 47 must. A small negative y is cut to 0 by
        // the cast.
        const int first = std::clamp(static_cast<int>(y / 96), 0, 50 - list->m_iCount);
        // Every row in sight exists (the view shows five of them).
        for (int k = first; k < first + 5; ++k)
            ASSERT_TRUE(list->m_listItem[static_cast<size_t>(k)]) << "y " << y << " row " << k;
        const auto live = Live(*list);
        // back() needs a list that is not empty, which the assertions on the five rows above
        // ensure.
        EXPECT_LT(live.back(), 50) << "rows 51 and beyond are never made";
        // The window may hold a few rows beyond m_iCount while scrolling, but at most 7 + 5 = 12,
        // which shows that rows left behind are removed.
        EXPECT_LE(static_cast<int>(live.size()), list->m_iCount + 5) << "y " << y;
    };
    // A step of 24 is a quarter of a row, so each row boundary is approached gradually. The end,
    // 5760, lies beyond the content height of 4800. An ASSERT inside the lambda leaves only the
    // lambda, so the wrapper is needed to stop the test.
    for (float y = 0; y <= 96 * 60; y += 24) ASSERT_NO_FATAL_FAILURE(scrollTo(y));
    // The way back ends at -48, a little above the top, where the first row must still be 0.
    for (float y = 96 * 60; y >= -60; y -= 24) ASSERT_NO_FATAL_FAILURE(scrollTo(y));
    list->ChangeTab();
    app.RunFrames(1);
    // ChangeTab makes the full m_iCount of 7 rows, two more than the first build, and returns the
    // content to the top.
    EXPECT_EQ(Live(*list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(list->m_content->anchoredPosition.y, 0);
}

TEST_F(SidePagesTest, RowsColourTheirRankAndBackgroundAndFormatTheirFigures) {
    ItemRank* row = Row();
    // Entry 0 is the colour of all ranks outside 1 to 3; entries 1 to 3 belong to the rank of the
    // same number.
    const Color rankColour[] = {{0.36862746f, 0.44705883f, 0.49019608f, 1},
                                {1, 0.8784314f, 0.54901963f, 1},
                                {0.8039216f, 1, 1, 1},
                                {0.94509804f, 0.37254903f, 0.37254903f, 1}};
    // Even ranks have the light background and odd ones the dark. The case of -1 matters because
    // -1 % 2 is -1 in C++, so a comparison with 1 would give it the light one.
    const Color light{0.19607843f, 0.21568628f, 0.29411766f, 1},
        dark{0.16470589f, 0.18039216f, 0.23921569f, 1};
    struct Case {
        int rank;
        const char* text;
        Color colour;
        Color back;
    } cases[] = {{1, "1", rankColour[1], dark}, {2, "2", rankColour[2], light},
                 {3, "3", rankColour[3], dark}, {4, "4", rankColour[0], light},
                 {5, "5", rankColour[0], dark}, {0, "-", rankColour[0], light},
                 {-1, "-", rankColour[0], dark}};
    for (const Case& c : cases) {
        // The same row is reused, so a colour that SetRank failed to set would remain from the
        // previous case and be noticed.
        row->SetRank(c.rank, "KR", "Ace", 12345, 1.5f, 1234567);
        EXPECT_EQ(row->m_txt[0]->text, c.text) << c.rank;
        EXPECT_EQ(row->m_txt[0]->color, c.colour) << c.rank;
        EXPECT_EQ(row->m_img->color, c.back) << c.rank;
    }
    // The other figures are the same in every case, so checking them once after the loop is
    // enough.
    EXPECT_EQ(row->m_txt[1]->text, "Ace");
    EXPECT_EQ(row->m_txt[2]->text, "12,345");
    EXPECT_EQ(row->m_txt[3]->text, "1.500");
    EXPECT_EQ(row->m_txt[4]->text, "1,234,567");
    EXPECT_EQ(row->m_imgFlag->sprite, "image/flags/kr") << "the region in lower case";
    row->SetRank(1, "", "Ace", 0, 0, 0);
    EXPECT_FALSE(row->m_imgFlag->gameObject().activeSelf()) << "no region, no flag";
}

TEST_F(SidePagesTest, UnknownRegionsShowAKnownFlagAndTheProfileHidesOneLetterFlags) {
    Image* img = Element("Flag", {}, {84, 56})->gameObject().AddComponent<Image>();
    flagimage::Show(img, "xx", 1);
    // These two checks are fatal because the substr below relies on the path being at least as
    // long as the 12 characters of "image/flags/".
    ASSERT_TRUE(img->gameObject().activeSelf());
    ASSERT_EQ(img->sprite.rfind("image/flags/", 0), 0u);
    const std::string code = img->sprite.substr(12);
    // Only membership in kCodes is checked, so the test does not depend on which flag replaces an
    // unknown region.
    EXPECT_NE(std::find_if(flagimage::kCodes.begin(), flagimage::kCodes.end(),
                           [&](const char* c) { return code == c; }),
              flagimage::kCodes.end())
        << code;
    // With 2 as the last argument a one-letter region hides the image; the next call has to make
    // the same image visible again.
    flagimage::Show(img, "k", 2);
    EXPECT_FALSE(img->gameObject().activeSelf());
    flagimage::Show(img, "JP", 2);
    EXPECT_TRUE(img->gameObject().activeSelf());
    EXPECT_EQ(img->sprite, "image/flags/jp");
}

}  // namespace
