// A mesh asset: geometry plus a version that tells the renderer when to upload it again.
#pragma once

#include <memory>

#include "engine/render/mesh_data.h"

namespace engine {

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(MeshData data) : m_data(std::move(data)) {}

    const MeshData& data() const { return m_data; }
    void SetData(MeshData data) {
        m_data = std::move(data);
        ++m_version;
    }
    uint64_t version() const { return m_version; }

    // Shared built-in shapes (see Meshes::Sphere and the others for their sizes).
    static std::shared_ptr<Mesh> Sphere();
    static std::shared_ptr<Mesh> Box();
    static std::shared_ptr<Mesh> Cylinder();
    static std::shared_ptr<Mesh> Quad();

private:
    MeshData m_data;
    uint64_t m_version = 1;
};

}  // namespace engine
