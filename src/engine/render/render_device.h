// The renderer behind an interface: the scene code builds a FrameData and hands it over. The OpenGL
// device draws it; the headless device keeps it so tests and tools run without a window.
#pragma once

#include <memory>
#include <string>

#include "engine/render/bitmap.h"
#include "engine/render/mesh_data.h"
#include "engine/render/render_types.h"

namespace engine {

struct TextureOptions {
    bool repeat = true;
    bool mipmaps = true;
    bool linear = true;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual MeshId CreateMesh(const MeshData& data) = 0;
    // Replaces the geometry of a mesh; used every frame by lines, trails, particles and text.
    virtual void UpdateMesh(MeshId mesh, const MeshData& data) = 0;
    virtual void DestroyMesh(MeshId mesh) = 0;
    virtual TextureId CreateTexture(const Bitmap& image, const TextureOptions& options = {}) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;

    // Draws one frame into the device's target at frame.width x frame.height.
    virtual void Render(const FrameData& frame) = 0;
    // Shows the last frame (swaps the window); no-op without a window.
    virtual void Present() {}
    // Reads the last rendered frame back, rows top to bottom. False when the device has no pixels.
    virtual bool ReadPixels(Bitmap& out) = 0;
    virtual bool HasPixels() const = 0;
};

}  // namespace engine
