/*
 * Builds one frame from the live scene and hands it to the render device. BuildFrame copies the
 * lights once, then makes a view for each camera and lets the renderers on its layers add draw
 * items through a Context, which leads back to this system for meshes, surfaces and textures.
 * Asset meshes sit in a cache keyed by address, while per-frame geometry comes from a pool handed
 * out from the start again in each BuildFrame. A frame therefore has to be drawn before the next
 * one is built.
 */
#include "engine/render/render_system.h"

#include "engine/core/application.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace engine {

// The RenderContext that renderers see: it pairs the system with one camera and forwards to both.
// It holds plain references and lives for one pass of BuildFrame's camera loop, so a renderer must
// not keep it after Collect.
class RenderSystem::Context : public RenderContext {
public:
    Context(RenderSystem& system, const Camera& camera) : m_system(system), m_camera(camera) {}
    const Camera& camera() const override { return m_camera; }
    Vector3 cameraPosition() const override { return m_camera.transform().position(); }
    Vector3 cameraForward() const override { return m_camera.transform().forward(); }
    MeshId MeshFor(const std::shared_ptr<Mesh>& mesh) override { return m_system.MeshFor(mesh); }
    MeshId FrameMesh(const MeshData& data) override { return m_system.FrameMesh(data); }
    SurfaceParams Surface(const Material& material) override { return m_system.Surface(material); }
    TextureLibrary& textures() override { return m_system.m_textures; }

private:
    RenderSystem& m_system;
    const Camera& m_camera;
};

RenderSystem::RenderSystem(RenderDevice& device) : m_device(device), m_textures(device) {
    s_current = this;
}

RenderSystem::~RenderSystem() {
    for (auto& [key, m] : m_meshes) m_device.DestroyMesh(m.id);
    for (MeshId id : m_framePool) m_device.DestroyMesh(id);
    // A newer system may have taken over as current; destroying an older one must not clear that.
    if (s_current == this) s_current = nullptr;
}

MeshId RenderSystem::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return 0;
    auto it = m_meshes.find(mesh.get());
    // The address alone proves nothing, since a dead mesh's memory can be reused. lock() gives
    // null for a dead mesh, which never equals the non-null argument, so such an entry counts as a
    // miss.
    if (it != m_meshes.end() && it->second.mesh.lock() == mesh) {
        if (it->second.version != mesh->version()) {
            // The upload goes into the existing id, so ids handed out earlier stay valid when the
            // data changes.
            m_device.UpdateMesh(it->second.id, mesh->data());
            it->second.version = mesh->version();
        }
        return it->second.id;
    }
    if (it != m_meshes.end()) m_device.DestroyMesh(it->second.id);  // address reused by a new mesh
    CachedMesh c{mesh, m_device.CreateMesh(mesh->data()), mesh->version()};
    m_meshes[mesh.get()] = c;
    return c.id;
}

MeshId RenderSystem::FrameMesh(const MeshData& data) {
    // The pool grows to the largest number of meshes a frame has asked for. If one frame takes
    // three and the next takes two, the first two are overwritten and the third waits unused.
    if (m_frameUsed < m_framePool.size()) {
        m_device.UpdateMesh(m_framePool[m_frameUsed], data);
    } else {
        m_framePool.push_back(m_device.CreateMesh(data));
    }
    return m_framePool[m_frameUsed++];
}

SurfaceParams RenderSystem::Surface(const Material& m) {
    SurfaceParams s;
    s.color = m.color;
    s.texture = m.mainTexture.empty() ? 0 : m_textures.Get(m.mainTexture);
    s.textureOffset = m.mainTextureOffset;
    s.textureScale = m.mainTextureScale;
    s.lit = m.lit;
    s.perPixel = m.perPixelLighting;
    s.specular = m.specular;
    s.shininess = m.shininess;
    s.emission = m.emission;
    s.blend = m.blend;
    s.doubleSided = m.doubleSided;
    // Blended surfaces leave the depth buffer alone, so they do not hide what is drawn behind them
    // later.
    s.depthWrite = m.blend == BlendMode::Opaque;
    return s;
}

FrameData RenderSystem::BuildFrame(int width, int height) {
    Screen::SetSize(width, height);
    m_frameUsed = 0;
    // Every 120th frame, device meshes whose asset has died are released. The cache holds weak
    // pointers, so it never keeps an asset alive itself.
    if (++m_frames % 120 == 0) {
        for (auto it = m_meshes.begin(); it != m_meshes.end();) {
            if (it->second.mesh.expired()) {
                m_device.DestroyMesh(it->second.id);
                it = m_meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    FrameData frame;
    frame.width = width;
    frame.height = height;
    std::vector<LightData> lights;
    for (Light* l : Light::All()) {
        LightData d;
        // Every type other than Point is treated as directional.
        d.kind = l->type == LightType::Point ? LightKind::Point : LightKind::Directional;
        d.position = l->transform().position();
        d.direction = l->transform().forward();
        d.color = l->color;
        d.intensity = l->intensity;
        d.range = l->range;
        lights.push_back(d);
    }
    for (Camera* cam : Camera::AllCameras()) {
        ViewData view;
        view.view = cam->worldToCameraMatrix();
        view.projection = cam->projectionMatrix();
        view.eyePosition = cam->transform().position();
        view.viewport = cam->rect;
        view.clear = cam->clearFlags == CameraClearFlags::SolidColor ? ClearMode::ColorAndDepth
                     : cam->clearFlags == CameraClearFlags::Depth    ? ClearMode::DepthOnly
                                                                     : ClearMode::Nothing;
        view.clearColor = cam->backgroundColor;
        view.ambient = RenderSettings::ambientLight;
        view.lights = lights;
        Context context(*this, *cam);
        // Copy: a renderer may enable or disable others while collecting.
        std::vector<Renderer*> renderers = Renderer::All();
        for (Renderer* r : renderers) {
            // The mask with 31 keeps the shift within the 32 bits of the culling mask: layer 5
            // tests bit 5, and so would layer 37.
            if (!r->visible || !(cam->cullingMask & (1 << (r->gameObject().layer & 31)))) continue;
            r->Collect(context, view.items);
        }
        frame.views.push_back(std::move(view));
    }
    // Handlers run before the count is taken, so draw items in the views they add are included in
    // lastDrawCount.
    onFrameBuilt.Invoke(frame);
    m_lastDrawCount = static_cast<int>(frame.DrawCount());
    return frame;
}

Subscription RenderSystem::AttachTo(Application& app, int width, int height) {
    // The callback holds `this` and the size given here, so the system has to outlive the
    // subscription, and a new size needs a new one.
    return app.onRender.Subscribe([this, width, height] { RenderFrame(width, height); });
}

void RenderSystem::RenderFrame(int width, int height) {
    FrameData frame = BuildFrame(width, height);
    m_device.Render(frame);
}

}  // namespace engine
