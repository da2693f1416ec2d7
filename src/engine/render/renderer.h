// Base of everything a camera draws. A renderer is listed while its component is active and enabled,
// and hands its draw items to the render system once per camera per frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_types.h"

namespace engine {

class Camera;
class TextureLibrary;

// What a renderer may ask of the render system while it collects its items.
class RenderContext {
public:
    virtual ~RenderContext() = default;
    virtual const Camera& camera() const = 0;
    virtual Vector3 cameraPosition() const = 0;
    virtual Vector3 cameraForward() const = 0;
    // Device mesh for a mesh asset, uploaded again when its version changed.
    virtual MeshId MeshFor(const std::shared_ptr<Mesh>& mesh) = 0;
    // A mesh that lives for this frame only (lines, trails, particles, text).
    virtual MeshId FrameMesh(const MeshData& data) = 0;
    virtual SurfaceParams Surface(const Material& material) = 0;
    virtual TextureLibrary& textures() = 0;
};

class Renderer : public Component {
public:
    ~Renderer() override;
    int sortingOrder = 0;
    // Switches drawing off without disabling the component.
    bool visible = true;

    // The first material; more follow in `extraMaterials`, one per submesh. Submeshes beyond the
    // materials take the last material; materials beyond the submeshes draw the last submesh again,
    // over the first pass (an animated layer on a cue).
    std::shared_ptr<Material> material;
    std::vector<std::shared_ptr<Material>> extraMaterials;
    // The first material, created on first use, as code that tints a renderer expects.
    Material& EnsureMaterial();
    int materialCount() const { return material ? 1 + static_cast<int>(extraMaterials.size()) : 0; }
    // Material i (0 = `material`), null when there is none.
    std::shared_ptr<Material> GetMaterial(int i) const;

    void OnEnable() override;
    void OnDisable() override;
    virtual void Collect(RenderContext& context, std::vector<DrawItem>& out) = 0;

    // Every renderer that is active and enabled, in the order they were enabled.
    static const std::vector<Renderer*>& All();

protected:
    virtual std::shared_ptr<Material> DefaultMaterial() const { return Material::Lit(Color::white()); }
    // Geometry built for this frame (a line, a trail, particles), drawn from both sides with the first
    // material; nothing when it is empty.
    void CollectFrameMesh(RenderContext& context, const MeshData& mesh, std::vector<DrawItem>& out);
};

}  // namespace engine
