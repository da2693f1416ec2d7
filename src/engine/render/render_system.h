// Turns the scene into frames: for every enabled camera by depth, the lights and the renderers on the
// camera's layers become one view of a FrameData, which the render device draws.
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/core/event.h"
#include "engine/render/render_device.h"
#include "engine/render/texture_library.h"

namespace engine {

class Camera;

class RenderSystem {
public:
    explicit RenderSystem(RenderDevice& device);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The live render system (the last one created), or null when nothing draws.
    static RenderSystem* Current() { return s_current; }

    // Builds the frame of the current scene state at width x height pixels (Screen is set to that size).
    FrameData BuildFrame(int width, int height);
    // Builds and draws it.
    void RenderFrame(int width, int height);
    // Draws a width x height frame at the render step of each of the application's frames (headless
    // tests and tools; the window's host does this itself). Returns the subscription on app.onRender.
    Subscription AttachTo(class Application& app, int width, int height);

    RenderDevice& device() { return m_device; }
    TextureLibrary& textures() { return m_textures; }
    int lastDrawCount() const { return m_lastDrawCount; }

    // Raised once the cameras' views are in the frame, before it is drawn: layers that draw outside the
    // scene (the UI canvas, the frame time readout) append their own views here.
    Event<FrameData&> onFrameBuilt;
    // Device mesh for a mesh asset, uploaded again when its version changed.
    MeshId MeshFor(const std::shared_ptr<class Mesh>& mesh);
    // A mesh for this frame only.
    MeshId FrameMesh(const MeshData& data);
    SurfaceParams Surface(const struct Material& m);

private:
    class Context;
    friend class Context;

    struct CachedMesh {
        std::weak_ptr<class Mesh> mesh;
        MeshId id = 0;
        uint64_t version = 0;
    };
    static inline RenderSystem* s_current = nullptr;
    RenderDevice& m_device;
    TextureLibrary m_textures;
    std::unordered_map<const class Mesh*, CachedMesh> m_meshes;
    std::vector<MeshId> m_framePool;
    size_t m_frameUsed = 0;
    int m_frames = 0;
    int m_lastDrawCount = 0;
};

}  // namespace engine
