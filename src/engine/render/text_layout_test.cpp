/*
 * Checks layout against a real font by properties rather than exact pixels: order of characters,
 * line numbers, ink bounds and size ratios, with tolerances for the shape of the glyphs. Most
 * tests go through a fixture that fetches the default font, and some also look into its atlas to
 * see what was rendered. The last test passes a null font and so runs on any machine.
 */
#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace engine {
namespace {

// Skipping in SetUp keeps the test body from running, so the bodies use `font` without checking it
// for null.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Fonts::Default();
        if (!font) GTEST_SKIP() << "no font installed (scripts/setup installs fonts-nanum)";
    }
    // The box around the ink, not around the advances. It starts inside out and grows with each
    // quad, so it only means something for a layout that has glyphs.
    static Rect Bounds(const TextLayout& l) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& q : l.glyphs) {
            x0 = std::min(x0, q.min.x);
            y0 = std::min(y0, q.min.y);
            x1 = std::max(x1, q.max.x);
            y1 = std::max(y1, q.max.y);
        }
        return Rect::MinMax(x0, y0, x1, y1);
    }
    FontFace* font = nullptr;
};

TEST_F(TextLayoutTest, KoreanAndEnglishShareOneLineAndOneFont) {
    EXPECT_TRUE(font->HasGlyph(U'한'));
    EXPECT_TRUE(font->HasGlyph(U'A'));
    TextSettings s;
    s.fontSize = 24;
    TextLayout l = LayoutText("3쿠션 Win", s, Rect(0, 0, 400, 100), font);
    // Seven characters: "3", two syllables, a space and "Win". Index 1 is therefore a syllable and
    // index 6 the "n".
    ASSERT_EQ(l.chars.size(), 7u);
    EXPECT_EQ(l.glyphs.size(), 6u);  // the space has no ink
    for (const auto& c : l.chars) EXPECT_EQ(c.line, 0);
    for (size_t i = 1; i < l.chars.size(); ++i) EXPECT_GT(l.chars[i].x0, l.chars[i - 1].x0);
    // Hangul syllables are full width, Latin letters narrower.
    float hangul = l.chars[1].x1 - l.chars[1].x0, latin = l.chars[6].x1 - l.chars[6].x0;
    EXPECT_GT(hangul, latin);
    EXPECT_NEAR(hangul, 24, 4);
    // Glyphs hang from the top of the rect (upper-left alignment).
    Rect b = Bounds(l);
    EXPECT_LE(b.yMax(), 100.01f);
    EXPECT_GT(b.yMax(), 100 - 24);
    EXPECT_GE(b.xMin(), 0);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheRect) {
    Rect r(-100, -50, 200, 100);
    TextSettings s;
    s.fontSize = 20;
    struct Case {
        TextAnchor anchor;
        float cx, cy;  // expected centre of the ink, roughly
    } cases[] = {
        {TextAnchor::MiddleCenter, 0, 0},
        {TextAnchor::UpperRight, 100 - 20, 50 - 10},
        {TextAnchor::LowerLeft, -100 + 20, -50 + 10},
    };
    // The corner cases assume "ABab" at size 20 is about 40 wide and 20 high, which puts its
    // centre 20 in from the side and 10 from the edge.
    for (const auto& c : cases) {
        s.alignment = c.anchor;
        Rect b = Bounds(LayoutText("ABab", s, r, font));
        EXPECT_NEAR(b.center().x, c.cx, 6) << static_cast<int>(c.anchor);
        EXPECT_NEAR(b.center().y, c.cy, 6) << static_cast<int>(c.anchor);
        EXPECT_GE(b.xMin(), r.xMin() - 1);
        EXPECT_LE(b.xMax(), r.xMax() + 1);
    }
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtTheWidth) {
    TextSettings s;
    s.fontSize = 20;
    TextLayout two = LayoutText("first\nsecond", s, Rect(0, 0, 500, 100), font);
    EXPECT_EQ(two.lineTops.size(), 2u);
    EXPECT_EQ(two.chars.back().line, 1);
    // Both lines use only the base size, so the step between them is the base line height.
    EXPECT_NEAR(two.lineTops[0] - two.lineTops[1], two.lineHeight, 0.01);

    // Words move whole to the next line; a space stays at the end of the line it ends.
    TextLayout wrapped = LayoutText("aaaa bbbb cccc", s, Rect(0, 0, 110, 200), font);
    std::vector<int> lineOf;
    for (const auto& c : wrapped.chars) lineOf.push_back(c.line);
    EXPECT_EQ(lineOf.front(), 0);
    // "aaaa " takes indices 0 to 4, so 5 and 8 are the first and last "b".
    EXPECT_EQ(lineOf[5], lineOf[8]) << "bbbb is not split";
    EXPECT_GT(lineOf.back(), 0);
    for (const auto& q : wrapped.glyphs) EXPECT_LE(q.max.x, 111);

    // Hangul may break between syllables when a word does not fit.
    TextLayout korean = LayoutText("가나다라마바사아자차카타파하", s, Rect(0, 0, 100, 200), font);
    // Fourteen syllables about 20 wide need some 280 units, which cannot fit on two lines of 100.
    EXPECT_GE(korean.lineTops.size(), 3u);
    for (const auto& q : korean.glyphs) EXPECT_LE(q.max.x, 101);

    s.wrap = false;
    // The same text and width as in the wrapped case above, so only the flag makes the difference.
    EXPECT_EQ(LayoutText("aaaa bbbb cccc", s, Rect(0, 0, 110, 200), font).lineTops.size(), 1u);
}

TEST_F(TextLayoutTest, SizeColourAndMonospaceTagsShapeTheGlyphs) {
    TextSettings s;
    s.fontSize = 20;
    s.color = Color::white();
    TextLayout l = LayoutText("H<size=40>H</size><color=#00FF00>H</color>", s, Rect(0, 0, 400, 100), font);
    ASSERT_EQ(l.glyphs.size(), 3u);
    float small = l.glyphs[0].max.y - l.glyphs[0].min.y, big = l.glyphs[1].max.y - l.glyphs[1].min.y;
    EXPECT_NEAR(big / small, 2, 0.2);
    // One line: the small letters sit on the big letter's baseline.
    EXPECT_NEAR(l.glyphs[0].min.y, l.glyphs[1].min.y, 1.5);
    EXPECT_EQ(l.glyphs[0].color, Color::white());
    EXPECT_EQ(l.glyphs[2].color, Color(0, 1, 0, 1));

    TextLayout mono = LayoutText("<mspace=0.6em>1111:0000</mspace>", s, Rect(0, 0, 400, 100), font);
    // 0.6em at size 20 is 12 for digits and colon alike. Kerning has to leave these advances
    // alone, hence the tight tolerance.
    for (const auto& c : mono.chars) EXPECT_NEAR(c.x1 - c.x0, 12, 1e-4);
}

TEST_F(TextLayoutTest, PixelScaleRendersSharperGlyphsAtTheSameLayoutSize) {
    TextSettings s;
    s.fontSize = 20;
    TextLayout one = LayoutText("Ag", s, Rect(0, 0, 200, 50), font);
    s.pixelScale = 2;
    TextLayout two = LayoutText("Ag", s, Rect(0, 0, 200, 50), font);
    // Size 20 at scale 2 is rendered at 40 pixels and halved again, so the pen moves nearly the
    // same distance. The tolerance allows for advances that differ a little between rendered
    // sizes.
    EXPECT_NEAR(one.chars[1].x1, two.chars[1].x1, 1.0);
    const FontGlyph& g1 = font->GetGlyph(U'A', 20);
    const FontGlyph& g2 = font->GetGlyph(U'A', 40);
    EXPECT_NEAR(g2.height, 2 * g1.height, 2);
    // The sum of the corner's coordinates serves as a simple mark of where a glyph sits in the
    // atlas.
    EXPECT_NE(g1.uvMin.x + g1.uvMin.y, g2.uvMin.x + g2.uvMin.y) << "two atlas cells";
}

TEST_F(TextLayoutTest, MissingCharactersShareOneBoxInTheAtlas) {
    TextSettings s;
    s.fontSize = 18;
    // Run alone, the atlas may hold no page at all: the font's box glyph can be without ink.
    auto drawn = [this] {
        const auto& pages = font->atlas().pages();
        return std::make_pair(pages.size(), pages.empty() ? 0 : pages.back().version);
    };
    // These are private-use code points, which the font is expected to lack. The first one is laid
    // out before the snapshot so that whatever the box needs is already rendered; three other
    // missing characters must then change neither the page count nor the last page's version.
    LayoutText("\U000F0001", s, Rect(0, 0, 100, 20), font);
    const auto before = drawn();
    TextLayout l = LayoutText("\U000F0002\U000F0003\U000F0004", s, Rect(0, 0, 100, 20), font);
    EXPECT_EQ(drawn(), before);
    EXPECT_EQ(l.chars.size(), 3u);
}

TEST_F(TextLayoutTest, ALabelScalingInTouchesFewAtlasSizes) {
    std::set<int> sizes;
    for (int i = 1; i <= 100; ++i) sizes.insert(RenderedSize(40 * i / 100.0f));
    // Sizes up to 40 can give 1 to 16, then 18 to 32 in twos, then 36 and 40: 26 in all.
    EXPECT_LE(sizes.size(), 30u);
    EXPECT_EQ(RenderedSize(12), 12);
    EXPECT_EQ(RenderedSize(12.3f), 13);
    EXPECT_EQ(RenderedSize(33), 36);
    EXPECT_EQ(RenderedSize(2000), 512);
    // The glyph keeps its layout size whatever size it was rendered at.
    TextSettings s;
    s.fontSize = 33;
    // 33 and 36 are both rendered at 36 pixels, so the two layouts share one glyph and differ only
    // by the unit, 33 / 36 against 1.
    TextLayout l = LayoutText("H", s, Rect(0, 0, 200, 60), font);
    s.fontSize = 36;
    TextLayout m = LayoutText("H", s, Rect(0, 0, 200, 60), font);
    ASSERT_EQ(l.glyphs.size(), 1u);
    float h33 = l.glyphs[0].max.y - l.glyphs[0].min.y, h36 = m.glyphs[0].max.y - m.glyphs[0].min.y;
    EXPECT_NEAR(h33 / h36, 33.0f / 36, 1e-4);
}

TEST_F(TextLayoutTest, AFullAtlasStartsAgainAndRendersOnDemand) {
    EXPECT_FALSE(font->TrimAtlas(1000));
    TextSettings s;
    s.fontSize = 20;
    // Puts a glyph into the atlas so that the trim below has something to drop.
    LayoutText("A", s, Rect(0, 0, 100, 30), font);
    ASSERT_TRUE(font->TrimAtlas(0));
    EXPECT_TRUE(font->atlas().pages().empty());
    // Quads hold page numbers and uvs into the atlas, so text laid out before a trim has to be
    // laid out again. Doing so renders the "A" anew into a single page.
    TextLayout l = LayoutText("A", s, Rect(0, 0, 100, 30), font);
    ASSERT_EQ(l.glyphs.size(), 1u);
    EXPECT_EQ(font->atlas().pages().size(), 1u);
}

TEST(TextLayoutWithoutFont, StillMeasuresSoLayoutCodeWorks) {
    TextSettings s;
    s.fontSize = 10;
    TextLayout l = LayoutText("abc", s, Rect(0, 0, 100, 20), nullptr);
    EXPECT_TRUE(l.glyphs.empty());
    EXPECT_EQ(l.chars.size(), 3u);
    // Each advance is estimated as 0.6 of the size, so "abc" at size 10 comes to about 18.
    EXPECT_GT(l.preferredSize.x, 0);
}

}  // namespace
}  // namespace engine
