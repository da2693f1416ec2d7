#include "engine/render/mesh_renderer.h"

namespace engine {

void MeshRenderer::Collect(RenderContext& context, std::vector<DrawItem>& out) {
    if (!mesh) return;
    DrawItem item;
    item.mesh = context.MeshFor(mesh);
    item.model = transform().localToWorldMatrix();
    item.surface = context.Surface(EnsureMaterial());
    item.sortingOrder = sortingOrder;
    out.push_back(item);
}

}  // namespace engine
