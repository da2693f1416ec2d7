// The OpenGL 3.3 core render device. Draws every frame into a multisampled offscreen target, which is
// resolved for read-back (screenshots) and blitted to the window on Present.
#pragma once

#include <epoxy/gl.h>

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/render_device.h"

namespace engine {

class GlRenderDevice : public RenderDevice {
public:
    struct Presenter {
        std::function<void(int&, int&)> drawableSize;  // window pixels
        std::function<void()> swap;
    };

    // Needs a current OpenGL 3.3 core context. `presenter` may be empty for offscreen use.
    explicit GlRenderDevice(Presenter presenter = {}, int samples = 4);
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    // False (with the reason) when the shader did not build; nothing draws then.
    bool Ok() const { return !m_programs.empty(); }
    const std::string& Error() const { return m_error; }

    MeshId CreateMesh(const MeshData& data) override;
    void UpdateMesh(MeshId mesh, const MeshData& data) override;
    void DestroyMesh(MeshId mesh) override;
    TextureId CreateTexture(const Bitmap& image, const TextureOptions& options = {}) override;
    void DestroyTexture(TextureId texture) override;
    void Render(const FrameData& frame) override;
    void Present() override;
    bool ReadPixels(Bitmap& out) override;
    bool HasPixels() const override { return true; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct Uniforms {
        GLint model, view, projection, normalMatrix, uvOffset, uvScale, texture, color, emission, specular,
            shininess, eye, ambient, lightCount, lightKind, lightVector, lightColor, lightRange;
    };

    void EnsureTargets(int width, int height);
    void ReleaseTargets();
    void DrawView(const ViewData& view, int width, int height);
    void Draw(const DrawItem& item);
    void Upload(GpuMesh& mesh, const MeshData& data);

    Presenter m_presenter;
    int m_samples;
    std::string m_error;
    std::set<GLenum> m_reportedErrors;
    struct Program {
        GLuint id = 0;
        Uniforms u{};
    };
    std::vector<Program> m_programs;  // by shading mode
    const Program* m_current = nullptr;
    GLuint m_white = 0;
    std::unordered_map<MeshId, GpuMesh> m_meshes;
    std::unordered_map<TextureId, GLuint> m_textures;
    MeshId m_nextMesh = 1;
    TextureId m_nextTexture = 1;

    int m_width = 0, m_height = 0;
    GLuint m_msFbo = 0, m_msColor = 0, m_msDepth = 0;
    GLuint m_fbo = 0, m_color = 0;
};

}  // namespace engine
