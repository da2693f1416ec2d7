/*
 * Builds each shape on its first request and returns that same instance afterwards, so calling
 * SetData on one changes it for every holder.
 */
#include "engine/render/mesh.h"

namespace engine {

std::shared_ptr<Mesh> Mesh::Sphere() {
    static auto m = std::make_shared<Mesh>(Meshes::Sphere());
    return m;
}
std::shared_ptr<Mesh> Mesh::Box() {
    static auto m = std::make_shared<Mesh>(Meshes::Box());
    return m;
}
std::shared_ptr<Mesh> Mesh::Cylinder() {
    static auto m = std::make_shared<Mesh>(Meshes::Cylinder());
    return m;
}
std::shared_ptr<Mesh> Mesh::Quad() {
    static auto m = std::make_shared<Mesh>(Meshes::Quad());
    return m;
}

}  // namespace engine
