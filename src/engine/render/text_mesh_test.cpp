#include "engine/render/text_mesh.h"

#include <gtest/gtest.h>

#include "engine/core/test_support.h"
#include "engine/render/font.h"

using namespace engine;

namespace {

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
    void SetUp() override {
        font = Font::Default();
        if (!font) GTEST_SKIP() << "no system font";
        label = GameObject::Create("caption")->AddComponent<TextMesh>();
    }
    Font* font = nullptr;
    TextMesh* label = nullptr;
};

TEST_F(TextMeshTest, AnchorPlacesTheBlockAroundTheObject) {
    label->text = "SCORE";
    label->anchor = TextAnchor::MiddleCenter;
    Box mid = Bounds(label->BuildGeometry(*font));
    EXPECT_NEAR(mid.minX, -mid.maxX, 0.05f);
    EXPECT_GT(mid.maxY, 0);
    EXPECT_LT(mid.minY, 0);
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
    EXPECT_NEAR((two.maxY - two.minY) / (one.maxY - one.minY), 2.0f, 1e-3f);
    EXPECT_LE(one.maxY - one.minY, 1.0f);  // one line is one unit high at size 1
    label->characterSize = 1;
    label->text = "Hg\nHg";
    Box lines = Bounds(label->BuildGeometry(*font));
    EXPECT_NEAR((lines.maxY - lines.minY) - (one.maxY - one.minY), 1.0f, 0.05f);
}

TEST_F(TextMeshTest, RichTextTintsAndUnknownTagsShowAsTyped) {
    label->text = "<color=#ff0000>A</color>B";
    MeshData m = label->BuildGeometry(*font);
    ASSERT_EQ(m.vertices.size(), 8u);  // two glyphs, no tag glyphs
    EXPECT_EQ(m.vertices[0].color, Color::Bytes(255, 0, 0));
    EXPECT_EQ(m.vertices[4].color, Color::white());
    label->text = "<color=yellow>A</color><color=\"#00ff0080\">B";
    m = label->BuildGeometry(*font);
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.vertices[0].color, Color::Bytes(255, 255, 0));
    EXPECT_EQ(m.vertices[4].color, Color::Bytes(0, 255, 0, 128));
    label->text = "<bogus>";
    EXPECT_EQ(label->BuildGeometry(*font).vertices.size(), 7u * 4u);
    label->richText = false;
    label->text = "<b>";
    EXPECT_EQ(label->BuildGeometry(*font).vertices.size(), 3u * 4u);
}

TEST(Utf8, DecodesKoreanAndReplacesBrokenBytes) {
    EXPECT_EQ(DecodeUtf8("\xEC\x97\xB0\xEC\x8A\xB5"), (std::vector<uint32_t>{0xC5F0, 0xC2B5}));
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b"),
              (std::vector<uint32_t>{'a', 0xFFFD, 'b'}));
    EXPECT_EQ(DecodeUtf8("\xEC\x97"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
}

}  // namespace
