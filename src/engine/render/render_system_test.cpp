/*
 * Runs small scenes through a real RenderSystem into a headless device and checks the frame that
 * device kept. Each test creates cameras and renderers as game objects, calls RenderFrame or lets
 * the application do so, and reads views, lights and draw items back from LastFrame. Together they
 * cover camera order and layers, visibility, changes between frames, mesh uploads, submesh
 * materials, sprites and the hooks on the frame.
 */
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include "engine/core/test_support.h"
#include "engine/render/camera.h"
#include "engine/render/headless_render_device.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

class RenderSystemTest : public EngineTest {
protected:
    // Declared before the system so that it is destroyed after it: the system's destructor still
    // calls DestroyMesh on the device.
    HeadlessRenderDevice device;
    RenderSystem system{device};

    // The default mask ~0 has every bit set, so such a camera sees all layers.
    Camera* MakeCamera(float depth, int mask = ~0) {
        GameObject* go = GameObject::Create("cam");
        auto* c = go->AddComponent<Camera>();
        c->depth = depth;
        c->cullingMask = mask;
        return c;
    }
    MeshRenderer* MakeBall(int layer = 0) {
        GameObject* go = GameObject::Create("ball");
        go->layer = layer;
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Sphere();
        r->material = Material::Lit(Color::red());
        return r;
    }
};

TEST_F(RenderSystemTest, EachCameraSeesItsLayersInDepthOrder) {
    // The camera with the higher depth is created first, so the order expected below can only come
    // from sorting by depth, not from creation order. The two masks are complements: layer 5 goes
    // to this camera and every other layer to the second.
    Camera* ui = MakeCamera(10, 1 << 5);
    Camera* table = MakeCamera(0, ~(1 << 5));
    ui->clearFlags = CameraClearFlags::Depth;
    MakeBall(0);
    MakeBall(0);
    MakeBall(5);
    system.RenderFrame(800, 600);
    const FrameData& f = device.LastFrame();
    ASSERT_EQ(f.views.size(), 2u);
    EXPECT_EQ(f.views[0].items.size(), 2u);  // the table camera first
    EXPECT_EQ(f.views[0].clear, ClearMode::ColorAndDepth);
    EXPECT_EQ(f.views[1].items.size(), 1u);
    EXPECT_EQ(f.views[1].clear, ClearMode::DepthOnly);
    EXPECT_EQ(f.width, 800);
    (void)table;
}

TEST_F(RenderSystemTest, HiddenDisabledAndInactiveRenderersDrawNothing) {
    MakeCamera(0);
    // The three hidden balls drop out in different ways: `visible` is tested while the frame is
    // built, whereas a disabled component or an inactive object is no longer in Renderer::All().
    // Only the fourth ball leaves a draw item.
    MakeBall()->visible = false;
    MakeBall()->SetEnabled(false);
    MakeBall()->gameObject().SetActive(false);
    MeshRenderer* shown = MakeBall();
    system.RenderFrame(100, 100);
    EXPECT_EQ(device.LastFrame().DrawCount(), 1u);
    // Destroying the object must also take its renderer off the list, or the next frame would call
    // Collect on a dead pointer.
    DestroyImmediate(&shown->gameObject());
    system.RenderFrame(100, 100);
    EXPECT_EQ(device.LastFrame().DrawCount(), 0u);
}

// A skill blinks the table light by writing its intensity; a guide line flows by moving its material's
// texture offset. Both must reach the next frame.
TEST_F(RenderSystemTest, LightAndMaterialChangesReachTheNextFrame) {
    MakeCamera(0);
    GameObject* lamp = GameObject::Create("lamp");
    Light* light = lamp->AddComponent<Light>();
    MeshRenderer* ball = MakeBall();
    system.RenderFrame(100, 100);
    ASSERT_EQ(device.LastFrame().views[0].lights.size(), 1u);
    EXPECT_FLOAT_EQ(device.LastFrame().views[0].lights[0].intensity, 1.0f);
    // Nothing announces these writes. They show up because BuildFrame reads lights and materials
    // anew each time and copies their values into the frame.
    light->intensity = 0.2f;
    ball->material->mainTextureOffset = {-4, 0};
    ball->material->color = Color::blue();
    system.RenderFrame(100, 100);
    const ViewData& v = device.LastFrame().views[0];
    EXPECT_FLOAT_EQ(v.lights[0].intensity, 0.2f);
    EXPECT_EQ(v.items[0].surface.textureOffset, Vector2(-4, 0));
    EXPECT_EQ(v.items[0].surface.color, Color::blue());
}

TEST_F(RenderSystemTest, MeshesUploadOnceAndAgainOnlyWhenChanged) {
    MakeCamera(0);
    // One mesh shared by three renderers: the cache is keyed by the mesh, so three draw items lead
    // to a single device mesh.
    auto mesh = std::make_shared<Mesh>(Meshes::Box());
    for (int i = 0; i < 3; ++i) {
        auto* r = GameObject::Create("box")->AddComponent<MeshRenderer>();
        r->mesh = mesh;
    }
    system.RenderFrame(100, 100);
    const MeshId id = device.LastFrame().views[0].items[0].mesh;
    EXPECT_EQ(device.LiveMeshes(), 1u);
    EXPECT_EQ(device.MeshVertexCount(id), 24);
    // The new data has to arrive under the same id. The live count stays at 1, and the id saved
    // from the first frame now reports the quad's 4 vertices in place of the box's 24.
    mesh->SetData(Meshes::Quad());
    system.RenderFrame(100, 100);
    EXPECT_EQ(device.LiveMeshes(), 1u);
    EXPECT_EQ(device.MeshVertexCount(id), 4);
}

// A cue model has a body and a second, animated material.
TEST_F(RenderSystemTest, EachSubmeshDrawsWithItsMaterialAndExtraMaterialsLayerOverTheLast) {
    MakeCamera(0);
    auto* r = GameObject::Create("cue")->AddComponent<MeshRenderer>();
    r->mesh = std::make_shared<Mesh>(Meshes::Frustum(0.5f, 0.2f));
    // This reference is used throughout the loop, which changes only the materials and leaves the
    // mesh in place.
    const MeshData& data = r->mesh->data();
    auto wood = Material::Lit(Color::red()), tip = Material::Lit(Color::blue()),
         flow = Material::Unlit(Color::white());
    struct Case {
        std::vector<std::shared_ptr<Material>> extra;
        std::vector<Color> colours;  // per draw item
        std::vector<int> parts;      // submesh per draw item
    };
    // The mesh has two submeshes. With one material both parts take it; with two each part has its
    // own; with three the last material draws submesh 1 a second time, giving three items.
    const Case cases[] = {
        {{}, {Color::red(), Color::red()}, {0, 1}},
        {{tip}, {Color::red(), Color::blue()}, {0, 1}},
        {{tip, flow}, {Color::red(), Color::blue(), Color::white()}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        r->material = wood;
        r->extraMaterials = c.extra;
        system.RenderFrame(100, 100);
        const auto& items = device.LastFrame().views[0].items;
        ASSERT_EQ(items.size(), c.colours.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].surface.color, c.colours[i]);
            EXPECT_EQ(items[i].indexStart, data.GetSubMesh(c.parts[i]).indexStart);
            EXPECT_EQ(items[i].indexCount, data.GetSubMesh(c.parts[i]).indexCount);
        }
    }
    // The renderer still holds the last case's materials: the first plus two extras makes 3, index
    // 2 is the second extra, and index 3 is past the end.
    EXPECT_EQ(r->materialCount(), 3);
    EXPECT_EQ(r->GetMaterial(2), flow);
    EXPECT_EQ(r->GetMaterial(3), nullptr);
}

TEST_F(RenderSystemTest, SpritesDrawTheirPictureTintedAndSized) {
    MakeCamera(0);
    GameObject* go = GameObject::Create("shadow");
    go->transform().SetLocalScale({0.464f, 0.48f, 0.48f});
    auto* s = go->AddComponent<SpriteRenderer>();
    s->sprite = "image/table/shadow";
    s->color = Color(1, 1, 1, 0.5f);
    s->size = {2, 3};
    system.RenderFrame(100, 100);
    const DrawItem& item = device.LastFrame().views[0].items.at(0);
    EXPECT_NE(item.surface.texture, 0u) << "the generated shadow picture should be found";
    EXPECT_EQ(item.surface.blend, BlendMode::Alpha);
    EXPECT_FLOAT_EQ(item.surface.color.a, 0.5f);
    // The corner at half a unit is scaled by the sprite's size and then by the object: 0.5 * 2 *
    // 0.464 = 0.464 across and 0.5 * 3 * 0.48 = 0.72 up.
    Vector3 corner = item.model.MultiplyPoint3x4({0.5f, 0.5f, 0});
    EXPECT_NEAR(corner.x, 0.464f, 1e-5f);
    EXPECT_NEAR(corner.y, 0.72f, 1e-5f);
}

TEST_F(RenderSystemTest, AttachedItDrawsEveryFrameAndLayersCanAddViews) {
    MakeCamera(0);
    MakeBall();
    Subscription hook = system.AttachTo(app, 320, 200);
    // Adds an empty view to each frame before it is drawn, so the device should receive two views
    // although there is one camera.
    Subscription overlay = system.onFrameBuilt.Subscribe([](FrameData& f) { f.views.emplace_back(); });
    app.RunFrames(2);
    EXPECT_EQ(device.FramesRendered(), 2);
    ASSERT_EQ(device.LastFrame().views.size(), 2u);
    EXPECT_EQ(device.LastFrame().height, 200);
    app.onRender.Unsubscribe(hook);
    system.onFrameBuilt.Unsubscribe(overlay);
    // With the hook removed the application still runs a frame, but the device's count must stay
    // at 2.
    app.RunFrames(1);
    EXPECT_EQ(device.FramesRendered(), 2);
}

}  // namespace
