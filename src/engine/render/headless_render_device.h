// A render device without pixels: keeps meshes' sizes and the last frame for tests and tools.
#pragma once

#include <unordered_map>

#include "engine/render/render_device.h"

namespace engine {

class HeadlessRenderDevice : public RenderDevice {
public:
    MeshId CreateMesh(const MeshData& data) override;
    void UpdateMesh(MeshId mesh, const MeshData& data) override;
    void DestroyMesh(MeshId mesh) override;
    TextureId CreateTexture(const Bitmap& image, const TextureOptions& options = {}) override;
    void DestroyTexture(TextureId texture) override;
    void Render(const FrameData& frame) override;
    bool ReadPixels(Bitmap&) override { return false; }
    bool HasPixels() const override { return false; }

    const FrameData& LastFrame() const { return m_lastFrame; }
    int FramesRendered() const { return m_frames; }
    size_t LiveMeshes() const { return m_meshes.size(); }
    size_t LiveTextures() const { return m_textures.size(); }
    // Vertex count of a live mesh, -1 if unknown.
    int MeshVertexCount(MeshId mesh) const;

private:
    std::unordered_map<MeshId, int> m_meshes;
    std::unordered_map<TextureId, std::pair<int, int>> m_textures;
    MeshId m_nextMesh = 1;
    TextureId m_nextTexture = 1;
    FrameData m_lastFrame;
    int m_frames = 0;
};

}  // namespace engine
