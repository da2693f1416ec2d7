// Draws a mesh (one of the built-in shapes or any Mesh) with a material at its object's transform.
#pragma once

#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    void Collect(RenderContext& context, std::vector<DrawItem>& out) override;
};

}  // namespace engine
