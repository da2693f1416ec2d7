/*
 * Replaces drawing with bookkeeping: creation hands out ids that count up from 1 and are not
 * reused after a destroy, while updating or destroying an unknown id changes nothing.
 */
#include "engine/render/headless_render_device.h"

namespace engine {

MeshId HeadlessRenderDevice::CreateMesh(const MeshData& data) {
    MeshId id = m_nextMesh++;
    m_meshes[id] = static_cast<int>(data.vertices.size());
    return id;
}

void HeadlessRenderDevice::UpdateMesh(MeshId mesh, const MeshData& data) {
    auto it = m_meshes.find(mesh);
    if (it != m_meshes.end()) it->second = static_cast<int>(data.vertices.size());
}

void HeadlessRenderDevice::DestroyMesh(MeshId mesh) {
    m_meshes.erase(mesh);
}

TextureId HeadlessRenderDevice::CreateTexture(const Bitmap& image, const TextureOptions&) {
    TextureId id = m_nextTexture++;
    m_textures[id] = {image.width, image.height};
    return id;
}

void HeadlessRenderDevice::DestroyTexture(TextureId texture) {
    m_textures.erase(texture);
}

void HeadlessRenderDevice::Render(const FrameData& frame) {
    // Overwrites the stored frame in place, so a reference obtained earlier from LastFrame shows
    // the new contents after this.
    m_lastFrame = frame;
    ++m_frames;
}

int HeadlessRenderDevice::MeshVertexCount(MeshId mesh) const {
    auto it = m_meshes.find(mesh);
    return it == m_meshes.end() ? -1 : it->second;
}

}  // namespace engine
