/*
 * Checks UI layout by building small element trees under the fixture's canvas and comparing the
 * resulting screen positions and canvas scales with numbers worked out by hand. Expected positions
 * assume a screen of 800 x 600 with y up, unless a test sets another size. World corners and
 * positions follow the layout fields only after a layout pass, so the tests call
 * Canvas::ForceUpdateCanvases between changing a field and reading a position. The scaler test
 * resizes the screen and lays out its canvas directly, and the last test looks only at the order
 * of the root canvases.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_test_support.h"

namespace engine {
namespace {

using LayoutTest = UiTest;

// Compares x and y only and ignores z. EXPECT rather than ASSERT lets both axes report, with the
// label telling which case failed.
void ExpectNear(Vector3 got, Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

TEST_F(LayoutTest, AnchorsAndPivotPlaceTheRectangleInItsParent) {
    // Parent 400 x 200 centred on the 800 x 600 screen: it spans x 200..600, y 200..400.
    RectTransform* parent = Element("parent", {0, 0}, {400, 200});
    // In the top-left case the anchor is the parent's corner (200, 400), and the position moves
    // the pivot to (210, 380). With the pivot at the element's own top left, 100 x 50 then covers
    // x 210..310 and y 330..380. In the case with margins the size is 400 - 20 by 200 - 40, so 380
    // x 160 around the centre.
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Vector2 bottomLeft, topRight;
    } cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275}, {450, 325}},
        {"top-left corner, pivot top-left",
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -20},
         {100, 50},
         {210, 330},
         {310, 380}},
        {"bottom-right, pivot bottom-right",
         {1, 0},
         {1, 0},
         {1, 0},
         {-5, 5},
         {40, 40},
         {555, 205},
         {595, 245}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {210, 220}, {590, 380}},
        {"stretched width, fixed height at top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 30},
         {200, 370},
         {600, 400}},
    };
    for (const auto& c : cases) {
        RectTransform* rt = Element(c.name, {}, {}, &parent->transform());
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.size;
        Canvas::ForceUpdateCanvases();
        // Corners run clockwise from the bottom left, so 0 and 2 are the opposite ones that fix an
        // unrotated rectangle.
        auto corners = rt->GetWorldCorners();
        ExpectNear(corners[0], c.bottomLeft, c.name);
        ExpectNear(corners[2], c.topRight, c.name);
    }
}

TEST_F(LayoutTest, ScaleAndRotationOfTheTransformApplyAroundThePivot) {
    RectTransform* rt = Element("rotated", {100, 0}, {100, 40});
    rt->pivot = {0, 0.5f};
    rt->transform().SetLocalEulerAngles({0, 0, 90});
    rt->transform().SetLocalScale({2, 1, 1});
    Canvas::ForceUpdateCanvases();
    auto c = rt->GetWorldCorners();
    // Pivot at screen (500, 300); the 200-long side now points up.
    ExpectNear(c[0], {520, 300}, "bottom-left");
    // The local corner (100, 20) from the pivot is scaled to (200, 20), then turned by 90 degrees
    // to (-20, 200), which gives (480, 500).
    ExpectNear(c[2], {480, 500}, "top-right");
    Vector2 local = rt->ScreenToLocal({500, 400});
    EXPECT_NEAR(local.x, 50, 1e-3);  // half way up, in the unscaled rectangle
    EXPECT_NEAR(local.y, 0, 1e-3);
    EXPECT_TRUE(rt->ContainsScreenPoint({500, 400}));
    // This point is (60, 100) from the pivot, which turns back to local (50, -60), outside the
    // height of -20..20.
    EXPECT_FALSE(rt->ContainsScreenPoint({560, 400}));  // beside the turned rectangle
}

TEST_F(LayoutTest, ScalerMatchesWidthHeightOrABlend) {
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {800, 1000};
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {800, 1000, 0.5f, 1},         {1600, 720, 0, 2},
        {1600, 720, 1, 0.72f},        {1600, 720, 0.5f, 1.2f},  // sqrt(2 x 0.72)
        {1334, 750, 0.489f, 1.1282f},                           // a geometric blend, not a linear one
    };
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        scaler->matchWidthOrHeight = c.match;
        canvas->UpdateLayout();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3) << c.w << "x" << c.h << " match " << c.match;
        // Whatever the scale, the canvas in its own units times the scale must cover the screen:
        // at 0.72, 1600 x 720 is about 2222 x 1000 units.
        Vector2 size = canvas->rectTransform().size();
        EXPECT_NEAR(size.x * canvas->scaleFactor(), c.w, 1e-2);
        EXPECT_NEAR(size.y * canvas->scaleFactor(), c.h, 1e-2);
    }
    // Expand: the smaller scale, so the whole reference rectangle fits whatever the shape.
    scaler->screenMatchMode = CanvasScaler::MatchMode::Expand;
    // Each expected scale is the smaller of width / 800 and height / 1000: for 1600 x 3000 that is
    // 2 out of 2 and 3.
    for (const auto& c : {Case{800, 1000, 1, 1}, Case{1600, 720, 1, 0.72f}, Case{400, 1000, 1, 0.5f},
                          Case{1600, 3000, 0, 2}}) {
        Screen::SetSize(c.w, c.h);
        scaler->matchWidthOrHeight = c.match;  // unused
        canvas->UpdateLayout();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3) << c.w << "x" << c.h << " expanded";
    }
    scaler->screenMatchMode = CanvasScaler::MatchMode::MatchWidthOrHeight;
    // A corner-anchored element stays in its corner, in reference pixels from it.
    Screen::SetSize(1600, 720);
    // A match of 1 follows the height alone, so the scale is 720 / 1000 = 0.72. The corners below
    // are then 10 x 0.72 = 7.2 and 60 x 0.72 = 43.2.
    scaler->matchWidthOrHeight = 1;
    RectTransform* rt = Element("corner", {10, 10}, {50, 50});
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    Canvas::ForceUpdateCanvases();
    ExpectNear(rt->GetWorldCorners()[0], {7.2f, 7.2f}, "bottom-left");
    ExpectNear(rt->GetWorldCorners()[2], {43.2f, 43.2f}, "top-right");
}

TEST_F(LayoutTest, OffsetsAndWorldPositionsRoundTrip) {
    RectTransform* parent = Element("parent", {0, 0}, {400, 200});
    RectTransform* rt = Element("child", {}, {}, &parent->transform());
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    // With the anchors stretched, the offsets are insets from the parent's edges: 400 - 10 - 30 =
    // 360 wide and 200 - 20 - 40 = 140 high.
    rt->SetOffsets({10, 20}, {-30, -40});
    EXPECT_NEAR(rt->size().x, 360, 1e-4);
    EXPECT_NEAR(rt->size().y, 140, 1e-4);
    EXPECT_NEAR(rt->offsetMin().x, 10, 1e-4);
    EXPECT_NEAR(rt->offsetMax().y, -40, 1e-4);

    RectTransform* dot = Element("dot", {}, {10, 10}, &parent->transform());
    dot->SetWorldPosition({123, 456, 0});
    // A further pass must leave the dot where it was put, which holds only if its anchored
    // position was updated along with its Transform.
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(dot->transform().position().x, 123, 1e-3);
    EXPECT_NEAR(dot->transform().position().y, 456, 1e-3);
    EXPECT_NEAR(dot->anchoredPosition.x, 123 - 400, 1e-3);
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* rt = Element("moved", {10, 20}, {50, 50});
    Canvas::ForceUpdateCanvases();
    Vector3 p = rt->transform().localPosition();
    rt->transform().SetLocalPosition({p.x + 5, p.y - 7, 3});  // as a move-by animation does
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(rt->anchoredPosition.x, 15, 1e-4);
    EXPECT_NEAR(rt->anchoredPosition.y, 13, 1e-4);
    EXPECT_NEAR(rt->transform().position().x, 415, 1e-3);
    EXPECT_NEAR(rt->transform().localPosition().z, 3, 1e-6);
    // And an anchored move wins over a stale Transform.
    rt->anchoredPosition = {0, 0};
    // The Transform still holds what the last pass wrote, so no outside move is found and the new
    // anchored position is used as it is.
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(rt->transform().position().x, 400, 1e-3);
}

TEST_F(LayoutTest, CanvasesDrawBySortingOrderThenCreation) {
    GameObject* second = GameObject::Create("second");
    auto* top = second->AddComponent<Canvas>();
    // Created before the third canvas but given a higher order, so it must come last. The other
    // two keep their order and fall back on creation.
    top->sortingOrder = 5;
    GameObject* third = GameObject::Create("third");
    auto* middle = third->AddComponent<Canvas>();
    auto order = Canvas::RootCanvases();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], canvas);
    EXPECT_EQ(order[1], middle);
    EXPECT_EQ(order[2], top);
    // A canvas on an inactive object drops out of the list.
    third->SetActive(false);
    EXPECT_EQ(Canvas::RootCanvases().size(), 2u);
}

}  // namespace
}  // namespace engine
