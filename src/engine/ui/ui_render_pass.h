// Draws the canvases: every root canvas becomes textured quads and glyph quads in one orthographic
// view over the frame's camera views, in screen pixels.
//
// The live render system gets one by itself as soon as a canvas is enabled (UiRenderPass::EnsureAttached):
// it appends its view to every frame the system builds. For a device of one's own:
//   UiRenderPass ui(device, textures);
//   FrameData frame = ...;
//   ui.AppendTo(frame);                  // lays the canvases out for the frame's size and adds the overlay
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/rect.h"
#include "engine/render/render_device.h"
#include "engine/render/texture_library.h"

namespace engine {

class RenderSystem;
class FontFace;

// Triangles of one draw in screen space, built before they go to the device.
struct UiBatch {
    TextureId texture = 0;
    MeshData mesh;
};

class UiRenderPass {
public:
    UiRenderPass(RenderDevice& device, TextureLibrary& textures);
    ~UiRenderPass();
    UiRenderPass(const UiRenderPass&) = delete;
    UiRenderPass& operator=(const UiRenderPass&) = delete;

    // Builds the overlay view for a width x height frame (the screen size is set to it).
    ViewData BuildView(int width, int height);
    void AppendTo(FrameData& frame) { frame.views.push_back(BuildView(frame.width, frame.height)); }
    // Draws the canvases into every frame of RenderSystem::Current() from now on (once per system).
    static void EnsureAttached();
    // The pass attached to the live render system, or null.
    static UiRenderPass* Attached();
    // Forgets the device without touching it (its render system is gone).
    void Abandon();

    // Batches of the last view, in drawing order (tests read these).
    const std::vector<UiBatch>& batches() const { return m_batches; }

private:
    TextureId AtlasTexture(FontFace& font, int page);
    // A sprite's size in pixels (for slicing and aspect), zero when it has no picture.
    Vector2 SpriteSize(const std::string& path);

    RenderDevice& m_device;
    TextureLibrary& m_textures;
    std::vector<MeshId> m_pool;
    std::vector<UiBatch> m_batches;
    struct AtlasUpload {
        TextureId id = 0;
        uint64_t version = 0;
    };
    std::unordered_map<uint64_t, AtlasUpload> m_atlas;
    std::unordered_map<std::string, Vector2> m_spriteSizes;
};

}  // namespace engine
