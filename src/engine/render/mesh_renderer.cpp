/*
 * Turns a mesh into draw items that share one mesh id and one model matrix but differ in index
 * range and surface.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

namespace engine {

void MeshRenderer::Collect(RenderContext& context, std::vector<DrawItem>& out) {
    if (!mesh) return;
    EnsureMaterial();
    const MeshId id = context.MeshFor(mesh);
    const Matrix4 model = transform().localToWorldMatrix();
    // The larger count wins and the shorter list repeats its last entry: two parts with one
    // material both use it, while one part with three materials is drawn three times.
    const int parts = std::max(mesh->data().SubMeshCount(), materialCount());
    for (int i = 0; i < parts; ++i) {
        std::shared_ptr<Material> m = GetMaterial(std::min(i, materialCount() - 1));
        if (!m) continue;
        SubMesh sub = mesh->data().GetSubMesh(i);
        if (sub.indexCount == 0) continue;
        DrawItem item;
        item.mesh = id;
        item.indexStart = sub.indexStart;
        item.indexCount = sub.indexCount;
        item.model = model;
        item.surface = context.Surface(*m);
        item.sortingOrder = sortingOrder;
        out.push_back(item);
    }
}

}  // namespace engine
