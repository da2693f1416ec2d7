/*
 * Builds small canvases on a headless device and compares the batches with positions and areas
 * worked out by hand. Elements are placed by their centre, relative to the parent's centre, with y
 * pointing up: in an 800 x 600 frame, a 200 x 100 element at the origin covers x 300 to 500 and y
 * 250 to 350. Most cases call BuildView on the fixture's own pass; the last one goes through real
 * render systems to test the automatic attachment.
 */
#include "engine/ui/ui_render_pass.h"

#include <gtest/gtest.h>

#include "engine/render/headless_render_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_support.h"

namespace engine {
namespace {

class UiRenderPassTest : public UiTest {
protected:
    // The order of these members matters: they are destroyed in reverse, so the pass can still
    // give its meshes and textures back to the device.
    HeadlessRenderDevice device;
    TextureLibrary textures{device};
    UiRenderPass pass{device, textures};

    static Rect Extent(const MeshData& m) {
        // Starts inside out, so the first vertex sets all four limits.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& v : m.vertices) {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        return Rect::MinMax(x0, y0, x1, y1);
    }
    static float Area(const MeshData& m) {
        float a = 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Vector3 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
                    r = m.vertices[m.indices[i + 2]].position;
            // Half the cross product of two edges, made positive so that winding doesn't matter.
            // Overlapping triangles count twice, so a matching area together with a matching
            // extent reveals both gaps and overlaps.
            a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
        }
        return a;
    }
};

TEST_F(UiRenderPassTest, ImagesBecomeQuadsInScreenPixelsInHierarchyOrder) {
    auto* back = ImageAt("back", {0, 0}, {200, 100});
    back->color = Color(1, 0, 0, 0.5f);
    // A child of the first image, so it shares its centre and must come after it: 400 - 25 = 375
    // and 300 - 25 = 275.
    ImageAt("front", {0, 0}, {50, 50}, &back->transform());
    ViewData view = pass.BuildView(800, 600);
    ASSERT_EQ(pass.batches().size(), 2u);
    EXPECT_EQ(Extent(pass.batches()[0].mesh), Rect(300, 250, 200, 100));
    EXPECT_EQ(pass.batches()[0].mesh.vertices[0].color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(Extent(pass.batches()[1].mesh), Rect(375, 275, 50, 50));
    ASSERT_EQ(view.items.size(), 2u);
    EXPECT_LT(view.items[0].sortingOrder, view.items[1].sortingOrder);
    EXPECT_EQ(view.items[0].surface.blend, BlendMode::Alpha);
    EXPECT_FALSE(view.items[0].surface.lit);
    EXPECT_EQ(view.clear, ClearMode::DepthOnly);

    // Hidden, transparent and faded-out elements draw nothing.
    back->gameObject().AddComponent<CanvasGroup>()->alpha = 0;
    // The group sits on the parent, yet the child's batch has to go too.
    pass.BuildView(800, 600);
    EXPECT_TRUE(pass.batches().empty());
}

TEST_F(UiRenderPassTest, FilledImagesShowTheirFilledPart) {
    auto* bar = ImageAt("bar", {0, 0}, {200, 100});
    bar->type = Image::Type::Filled;
    // A quarter of width 200 is 50, starting at 300 from the left or at 450 from the right. Half a
    // turn clockwise from the top covers the right half, 100 x 100. A quarter from the bottom
    // covers the lower left, 100 x 50. The full circle is the whole rectangle.
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        Rect extent;
        float area;
    } cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f, Rect(300, 250, 50, 100), 5000},
        {Image::FillMethod::Horizontal, 1, 0.25f, Rect(450, 250, 50, 100), 5000},
        {Image::FillMethod::Vertical, 0, 0.5f, Rect(300, 250, 200, 50), 10000},
        {Image::FillMethod::Radial360, 2, 0.5f, Rect(400, 250, 100, 100), 10000},  // from the top, clockwise
        {Image::FillMethod::Radial360, 0, 0.25f, Rect(300, 250, 100, 50),
         5000},  // from the bottom to the left
        {Image::FillMethod::Radial360, 0, 1, Rect(300, 250, 200, 100), 20000},
    };
    for (const auto& c : cases) {
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        bar->fillAmount = c.amount;
        pass.BuildView(800, 600);
        ASSERT_EQ(pass.batches().size(), 1u);
        Rect e = Extent(pass.batches()[0].mesh);
        // Prints method and amount, since the loop alone wouldn't tell which case failed.
        EXPECT_NEAR(e.x, c.extent.x, 1e-2) << static_cast<int>(c.method) << " " << c.amount;
        EXPECT_NEAR(e.y, c.extent.y, 1e-2);
        EXPECT_NEAR(e.width, c.extent.width, 1e-2);
        EXPECT_NEAR(e.height, c.extent.height, 1e-2);
        EXPECT_NEAR(Area(pass.batches()[0].mesh), c.area, 1);
    }
    // Nothing filled gives no polygons, so even the batch is missing.
    bar->fillAmount = 0;
    pass.BuildView(800, 600);
    EXPECT_TRUE(pass.batches().empty());
}

TEST_F(UiRenderPassTest, SlicedPicturesKeepTheirCornersAndAspectFitsInside) {
    // The panel picture is 512 x 320 pixels.
    auto* panel = ImageAt("panel", {0, 0}, {400, 100});
    panel->sprite = "image/ui/panel";
    panel->type = Image::Type::Sliced;
    panel->border = {32, 32, 32, 32};
    pass.BuildView(800, 600);
    ASSERT_EQ(pass.batches().size(), 1u);
    const MeshData& m = pass.batches()[0].mesh;
    // Nine pieces with four vertices each; neighbours share none.
    ASSERT_EQ(m.vertices.size(), 9u * 4);
    // The bottom-left corner piece: 32 x 32 units showing 32 x 32 pixels of the picture.
    MeshData corner;
    // The slices start at the bottom left, so the first four vertices are that corner.
    corner.vertices.assign(m.vertices.begin(), m.vertices.begin() + 4);
    EXPECT_EQ(Extent(corner), Rect(200, 250, 32, 32));
    // Vertex 2 is the piece's top right, where the picture's border ends.
    EXPECT_NEAR(m.vertices[2].uv.x, 32.0f / 512, 1e-5);
    EXPECT_NEAR(m.vertices[2].uv.y, 32.0f / 320, 1e-5);
    EXPECT_EQ(Extent(m), Rect(200, 250, 400, 100));

    // Too small for its corners: they shrink, nothing folds over.
    panel->rectTransform()->sizeDelta = {40, 40};
    // Borders of 32 + 32 shrink to 20 + 20, which leaves four corner pieces of 20 x 20: 1600 in
    // all, starting at 400 - 20 = 380.
    pass.BuildView(800, 600);
    EXPECT_EQ(Extent(pass.batches()[0].mesh), Rect(380, 280, 40, 40));
    EXPECT_NEAR(Area(pass.batches()[0].mesh), 1600, 1e-2);

    panel->type = Image::Type::Simple;
    panel->preserveAspect = true;
    panel->rectTransform()->sizeDelta = {400, 400};
    pass.BuildView(800, 600);
    // 512 x 320 scaled by 400 / 512 is 400 x 250, so its bottom lies at 300 - 125 = 175.
    EXPECT_EQ(Extent(pass.batches()[0].mesh), Rect(200, 175, 400, 250));
}

TEST(ScreenPictures, EveryFlagCharacterCueAndWidgetPictureExists) {
    const char* flags[] = {"kr", "jp", "vn", "cn", "us", "it", "fr", "gb", "eu", "de", "br",
                           "sg", "kp", "hk", "ar", "au", "ca", "gr", "in", "ir", "ng", "nz",
                           "ph", "ru", "sa", "za", "jm", "im", "gg", "fm", "at"};
    // The name is printed on failure, so a missing picture can be found from the log.
    for (const char* f : flags) EXPECT_TRUE(Image::HasSprite(std::string("image/flags/") + f)) << f;
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(Image::HasSprite("image/character/pic_" + std::to_string(i))) << i;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Image::HasSprite("image/cue/Cue_" + std::to_string(i) + "_1")) << i;
    for (const char* p :
         {"image/ui/coin", "image/ui/chip", "image/ui/lock", "image/ui/tab_on", "image/ui/tab_off",
          "image/ui/panel", "image/ui/popup", "image/ui/button", "image/emoticon/emo_0"})
        EXPECT_TRUE(Image::HasSprite(p)) << p;
    // An unknown and an empty name must fail, or the checks above would prove nothing.
    EXPECT_FALSE(Image::HasSprite("image/flags/xx"));
    EXPECT_FALSE(Image::HasSprite(""));
}

TEST_F(UiRenderPassTest, MasksClipTheirDescendants) {
    auto* view = ImageAt("view", {0, 0}, {100, 100});
    view->gameObject().AddComponent<RectMask2D>();
    // Its centre is 50 right of the mask's, so it covers x 350 to 550 while the mask ends at 450:
    // the left half remains.
    ImageAt("wide", {50, 0}, {200, 50}, &view->transform());
    // Lies 300 above the mask's centre and so completely outside; it must not leave an empty
    // batch.
    ImageAt("gone", {0, 300}, {50, 50}, &view->transform());
    pass.BuildView(800, 600);
    ASSERT_EQ(pass.batches().size(), 2u);  // the view itself and the clipped part of the wide one
    EXPECT_EQ(Extent(pass.batches()[1].mesh), Rect(350, 275, 100, 50));
    // Texture coordinates are cut with the geometry.
    float umax = 0;
    for (const auto& v : pass.batches()[1].mesh.vertices) umax = std::max(umax, v.uv.x);
    // Half the width is gone, so u stops at 0.5; a squeezed picture would still reach 1.
    EXPECT_NEAR(umax, 0.5f, 1e-4);
}

TEST_F(UiRenderPassTest, TextsDrawFromTheGlyphAtlas) {
    if (!Fonts::Default()) GTEST_SKIP() << "no font installed";
    auto* label = Element("label", {0, 0}, {300, 60})->gameObject().AddComponent<Text>();
    label->text = "<color=red>빨강</color> Blue";
    label->fontSize = 24;
    pass.BuildView(800, 600);
    ASSERT_EQ(pass.batches().size(), 1u);
    const UiBatch& b = pass.batches()[0];
    EXPECT_NE(b.texture, 0u);
    // Two Korean and four Latin letters; the space has no image and the tags aren't drawn.
    EXPECT_EQ(b.mesh.vertices.size(), 6u * 4);
    // The tag colours its own letters only, and the rest fall back to the label's white.
    EXPECT_EQ(b.mesh.vertices[0].color, Color::red());
    EXPECT_EQ(b.mesh.vertices.back().color, Color::white());
    Rect e = Extent(b.mesh);
    // The label is 300 x 60 around the centre, so its left edge is at 250 and its top at 330.
    EXPECT_GE(e.xMin(), 250);
    EXPECT_LE(e.yMax(), 330.01f);
    // The atlas is uploaded again only when new glyphs arrive.
    size_t textures = device.LiveTextures();
    pass.BuildView(800, 600);
    EXPECT_EQ(device.LiveTextures(), textures);
    EXPECT_EQ(pass.batches()[0].texture, b.texture);
}

TEST_F(UiRenderPassTest, TheScalerScalesTheDrawing) {
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {400, 300};
    ImageAt("box", {0, 0}, {100, 100});
    pass.BuildView(1600, 1200);
    ASSERT_EQ(pass.batches().size(), 1u);
    // 1600 x 1200 is four times the reference, so 100 units become 400 pixels around the centre at
    // 800, 600.
    EXPECT_EQ(Extent(pass.batches()[0].mesh), Rect(600, 400, 400, 400));
}

TEST_F(UiRenderPassTest, TheLiveRenderSystemDrawsTheCanvasesByItself) {
    ImageAt("box", {0, 0}, {100, 100});
    HeadlessRenderDevice screen;
    RenderSystem system(screen);
    // The render system must exist before this frame runs, since the pass attaches to whichever
    // system is current then.
    app.RunFrames(1);  // the canvas notices the render system
    system.RenderFrame(800, 600);
    ASSERT_FALSE(screen.LastFrame().views.empty());
    // The overlay is appended after the views already in the frame, so it is the last one.
    const ViewData& ui = screen.LastFrame().views.back();
    ASSERT_EQ(ui.items.size(), 1u);
    EXPECT_EQ(screen.MeshVertexCount(ui.items[0].mesh), 4);
    ASSERT_NE(UiRenderPass::Attached(), nullptr);
    EXPECT_EQ(UiRenderPass::Attached()->batches().size(), 1u);

    // A second render system takes the UI over; the first one, still alive, draws on without it.
    HeadlessRenderDevice other;
    // Declared after its device and therefore destroyed before it.
    auto second = std::make_unique<RenderSystem>(other);
    // The canvas has to run once more to notice the change; until then Attached returns null.
    app.RunFrames(1);
    second->RenderFrame(800, 600);
    EXPECT_EQ(other.LastFrame().views.back().items.size(), 1u);
    system.RenderFrame(800, 600);
    // The first system still has its subscription, but the weak pointer in it has expired, so no
    // view is added.
    EXPECT_EQ(screen.LastFrame().views.size(), 0u);
}

}  // namespace
}  // namespace engine
