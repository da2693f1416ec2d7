/*
 * Keeps one list of enabled renderers for the whole program, which the render system walks for
 * each camera, and holds the material and per-frame mesh helpers that renderers share. Enabling
 * adds a renderer at the end; disabling or destroying it takes it out.
 */
#include "engine/render/renderer.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Renderer*>& List() {
    static std::vector<Renderer*> list;
    return list;
}
}  // namespace

// Unlists once more in case the object dies while still enabled; removing an absent pointer does
// nothing.
Renderer::~Renderer() {
    auto& l = List();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

Material& Renderer::EnsureMaterial() {
    if (!material) material = DefaultMaterial();
    return *material;
}

void Renderer::CollectFrameMesh(RenderContext& context, const MeshData& mesh, std::vector<DrawItem>& out) {
    if (mesh.indices.empty()) return;
    DrawItem item;
    item.mesh = context.FrameMesh(mesh);
    item.surface = context.Surface(EnsureMaterial());
    item.surface.doubleSided = true;
    item.sortingOrder = sortingOrder;
    out.push_back(item);
}

std::shared_ptr<Material> Renderer::GetMaterial(int i) const {
    if (i == 0) return material;
    if (i < 1 || i > static_cast<int>(extraMaterials.size())) return nullptr;
    // Index 0 is `material`, so index 1 maps to extraMaterials[0].
    return extraMaterials[static_cast<size_t>(i - 1)];
}

void Renderer::OnEnable() {
    auto& l = List();
    // A second enable must not list the renderer twice, or it would be drawn twice.
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Renderer::OnDisable() {
    auto& l = List();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

const std::vector<Renderer*>& Renderer::All() {
    return List();
}

}  // namespace engine
