/*
 * Checks world labels against the real default font, at three levels: the glyph rectangles from
 * Layout, the mesh from BuildGeometry, and one whole frame drawn through a headless device. Most
 * checks measure the bounds of the mesh or read vertex colours. A glyph adds four vertices in
 * glyph order, so vertex 0 belongs to the first glyph and vertex 4 to the second. The fixture
 * makes a new label for each test, with the default size of one world unit per line.
 */
#include "engine/render/text_mesh.h"

#include <gtest/gtest.h>

#include "engine/core/test_support.h"
#include "engine/render/camera.h"
#include "engine/render/headless_render_device.h"
#include "engine/render/render_system.h"

using namespace engine;

namespace {

// Starts inside out, so the first vertex replaces all four limits. An empty mesh leaves it
// inverted, with minX at 1e9 and maxX at -1e9.
struct Box {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};
Box Bounds(const MeshData& m) {
    Box b;
    for (const Vertex& v : m.vertices) {
        b.minX = std::min(b.minX, v.position.x);
        b.maxX = std::max(b.maxX, v.position.x);
        b.minY = std::min(b.minY, v.position.y);
        b.maxY = std::max(b.maxY, v.position.y);
    }
    return b;
}

class TextMeshTest : public EngineTest {
protected:
    // A skip in SetUp also keeps the test body from running, so the tests may use `font` and
    // `label` without null checks.
    void SetUp() override {
        font = Fonts::Default();
        if (!font) GTEST_SKIP() << "no system font";
        label = GameObject::Create("caption")->AddComponent<TextMesh>();
    }
    FontFace* font = nullptr;
    TextMesh* label = nullptr;
};

TEST_F(TextMeshTest, AnchorPlacesTheBlockAroundTheObject) {
    label->text = "SCORE";
    label->anchor = TextAnchor::MiddleCenter;
    Box mid = Bounds(label->BuildGeometry(*font));
    // The origin is the middle of the block, so its left and right edges mirror each other. The
    // tolerance is a twentieth of the line height, which is 1 * 10 / 10 = 1 unit here.
    EXPECT_NEAR(mid.minX, -mid.maxX, 0.05f);
    EXPECT_GT(mid.maxY, 0);
    EXPECT_LT(mid.minY, 0);
    // With +y up, a block anchored at its upper left corner runs to the right of the origin and
    // down from it.
    label->anchor = TextAnchor::UpperLeft;
    Box ul = Bounds(label->BuildGeometry(*font));
    EXPECT_GE(ul.minX, -0.01f);
    EXPECT_LE(ul.maxY, 0.01f);
    label->anchor = TextAnchor::LowerRight;
    Box lr = Bounds(label->BuildGeometry(*font));
    EXPECT_LE(lr.maxX, 0.01f);
    EXPECT_GE(lr.minY, -0.01f);
}

TEST_F(TextMeshTest, SizeFollowsCharacterSizeAndLines) {
    label->text = "Hg";
    label->characterSize = 1;
    Box one = Bounds(label->BuildGeometry(*font));
    label->characterSize = 2;
    Box two = Bounds(label->BuildGeometry(*font));
    // Layout raises the line height from 1 * 10 / 10 = 1 to 2 * 10 / 10 = 2, and LayoutWorldText
    // only scales the same glyphs by it. The ratio is therefore exact but for float rounding.
    EXPECT_NEAR((two.maxY - two.minY) / (one.maxY - one.minY), 2.0f, 1e-3f);
    EXPECT_LE(one.maxY - one.minY, 1.0f);  // one line is one unit high at size 1
    label->characterSize = 1;
    label->text = "Hg\nHg";
    Box lines = Bounds(label->BuildGeometry(*font));
    // Both lines hold the same letters, so the ink height of a single line cancels out and the
    // difference is one line step.
    EXPECT_NEAR((lines.maxY - lines.minY) - (one.maxY - one.minY), 1.0f, 0.05f);
}

TEST_F(TextMeshTest, RichTextTintsAndUnknownTagsShowAsTyped) {
    label->text = "<color=#ff0000>A</color>B";
    MeshData m = label->BuildGeometry(*font);
    ASSERT_EQ(m.vertices.size(), 8u);  // two glyphs, no tag glyphs
    EXPECT_EQ(m.vertices[0].color, Color::Bytes(255, 0, 0));
    EXPECT_EQ(m.vertices[4].color, Color::white());
    // The second tag is quoted, carries alpha 80 (128 in decimal) and is left open, so its colour
    // must last to the end of the text.
    label->text = "<color=yellow>A</color><color=\"#00ff0080\">B";
    m = label->BuildGeometry(*font);
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.vertices[0].color, Color::Bytes(255, 255, 0));
    EXPECT_EQ(m.vertices[4].color, Color::Bytes(0, 255, 0, 128));
    label->text = "<bogus>";
    // An unknown tag is drawn character by character: seven glyphs of four vertices.
    EXPECT_EQ(label->BuildGeometry(*font).vertices.size(), 7u * 4u);
    // <b> is a known tag, so only switching rich text off makes its three characters visible.
    label->richText = false;
    label->text = "<b>";
    EXPECT_EQ(label->BuildGeometry(*font).vertices.size(), 3u * 4u);
}

TEST_F(TextMeshTest, SizeAndColorTagsGiveTwoSizesAndTwoColours) {
    label->text = "H<size=20><color=#00ff00>H</color></size>";
    std::vector<GlyphQuad> glyphs = label->Layout(*font);
    ASSERT_EQ(glyphs.size(), 2u);
    // Heights are compared on the same letter, so their ratio is the ratio of the font sizes.
    float small = glyphs[0].max.y - glyphs[0].min.y, big = glyphs[1].max.y - glyphs[1].min.y;
    EXPECT_NEAR(big / small, 2.0f, 0.1f);  // <size=20> on a label of size 10
    EXPECT_GT(glyphs[1].min.x, glyphs[0].max.x);
    EXPECT_EQ(glyphs[0].color, Color::white());
    EXPECT_EQ(glyphs[1].color, Color::Bytes(0, 255, 0));
    // The tag sizes are relative to the label's own font size, not absolute pixels.
    label->fontSize = 20;
    std::vector<GlyphQuad> same = label->Layout(*font);
    ASSERT_EQ(same.size(), 2u);
    // At fontSize 20 a line is 1 * 20 / 10 = 2 units high, and the tag asks for 20 / 20 = 1 line.
    // The tagged letter so keeps its height, while the plain one grows to match it.
    EXPECT_NEAR(same[1].max.y - same[1].min.y, big, 0.05f);
    EXPECT_NEAR(same[0].max.y - same[0].min.y, big, 0.05f);
    // Named colours and the label's colour on top of them.
    label->fontSize = 0;
    label->text = "<color=red>A</color><color=yellow>B</color>";
    MeshData m = label->BuildGeometry(*font);
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.vertices[0].color, Color::red());
    EXPECT_EQ(m.vertices[4].color, Color::Bytes(255, 255, 0));
}

TEST_F(TextMeshTest, KoreanAndEnglishMixInOneLabel) {
    // The probed character is the first syllable of the label below.
    if (!font->HasGlyph(U'\uB0B4')) GTEST_SKIP() << "the font has no Hangul";
    label->text = "내 차례 MY TURN";
    label->anchor = TextAnchor::MiddleCenter;
    std::vector<GlyphQuad> glyphs = label->Layout(*font);
    ASSERT_EQ(glyphs.size(), 9u);  // three syllables and six letters; spaces have no ink
    // One line, reading left to right, around the anchor.
    for (size_t i = 1; i < glyphs.size(); ++i) EXPECT_GT(glyphs[i].min.x, glyphs[i - 1].min.x);
    Box b = Bounds(label->BuildGeometry(*font));
    EXPECT_NEAR(b.minX, -b.maxX, 0.05f);
    EXPECT_LE(b.maxY - b.minY, 1.0f);
    // Real Hangul glyphs, not the font's box for missing characters: each syllable looks different.
    FontGlyph box = font->GetGlyph(0, 48);
    // The spaces make no quads, so indexes 0 to 2 are the three syllables and index 8 is the final
    // N.
    for (int k = 0; k < 3; ++k) {
        // The atlas rectangle tells which glyph was drawn; both corners have to match for it to be
        // the box.
        EXPECT_FALSE(glyphs[k].uvMin == box.uvMin && glyphs[k].uvMax == box.uvMax) << k;
        if (k > 0) {
            EXPECT_FALSE(glyphs[k].uvMin == glyphs[k - 1].uvMin) << k;
        }
    }
    // Syllables are wider than the Latin capitals beside them.
    EXPECT_GT(glyphs[0].max.x - glyphs[0].min.x, glyphs[8].max.x - glyphs[8].min.x);
}

TEST_F(TextMeshTest, LabelColourTintsTheDrawAndTagsKeepTheirColours) {
    // Declared before the system so that it is destroyed after it.
    HeadlessRenderDevice device;
    RenderSystem system{device};
    GameObject::Create("cam")->AddComponent<Camera>();
    label->text = "<color=#ff000080>A</color>B";
    label->color = Color(1, 1, 1, 0.5f);  // a fading caption
    system.RenderFrame(320, 240);
    const FrameData& f = device.LastFrame();
    ASSERT_EQ(f.views.size(), 1u);
    ASSERT_EQ(f.views[0].items.size(), 1u);  // both glyphs on one atlas page: one draw
    const DrawItem& item = f.views[0].items[0];
    // Collect multiplies the label's colour into the surface, so half alpha on the default white
    // material gives 0.5.
    EXPECT_FLOAT_EQ(item.surface.color.a, 0.5f);
    // Texture 0 means plain white, so another id shows that the atlas page was uploaded.
    EXPECT_NE(item.surface.texture, 0u);
    EXPECT_TRUE(item.surface.doubleSided);
    MeshData m = label->BuildGeometry(*font);
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.vertices[0].color, Color::Bytes(255, 0, 0, 128));
    // The label's alpha is absent from the vertices: B stays opaque white here, and the fade
    // reaches it through the surface colour alone.
    EXPECT_EQ(m.vertices[4].color, Color::white());
}

}  // namespace
