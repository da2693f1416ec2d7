/*
 * Turns the root canvases into one overlay view of textured, alpha-blended meshes. BuildView lays
 * out the canvases, collects batches in drawing order, fills in the glyph atlas textures and only
 * then uploads the meshes, so the order of its steps matters. Meshes, atlas textures and sprite
 * sizes are kept from one view to the next. The static half keeps a single pass attached to the
 * current render system and swaps it when that system changes.
 */
#include "engine/ui/ui_render_pass.h"

#include <stb_image.h>

#include <cmath>
#include <memory>

#include "engine/render/font.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_geometry.h"

namespace engine {

UiRenderPass::UiRenderPass(RenderDevice& device, TextureLibrary& textures)
    : m_device(device), m_textures(textures) {}

UiRenderPass::~UiRenderPass() {
    // Only what this pass created is destroyed; sprite textures come from the texture library.
    // After Abandon both containers are empty and the device isn't touched.
    for (MeshId id : m_pool) m_device.DestroyMesh(id);
    for (auto& [key, a] : m_atlas)
        if (a.id) m_device.DestroyTexture(a.id);
}

Vector2 UiRenderPass::SpriteSize(const std::string& path) {
    auto it = m_spriteSizes.find(path);
    if (it != m_spriteSizes.end()) return it->second;
    Vector2 size{};
    std::string file = TextureLibrary::ResolveImage(path);
    int w = 0, h = 0, n = 0;
    if (!file.empty() && stbi_info(file.c_str(), &w, &h, &n))
        size = {static_cast<float>(w), static_cast<float>(h)};
    // Failures are stored too, as a zero size, so each path is looked up on disk once in the
    // pass's lifetime.
    return m_spriteSizes[path] = size;
}

TextureId UiRenderPass::AtlasTexture(FontFace& font, int page) {
    // The font's id fills the upper 32 bits and the page the lower: font 3, page 1 is 0x300000001.
    uint64_t key = (static_cast<uint64_t>(font.id()) << 32) | static_cast<uint32_t>(page);
    AtlasUpload& a = m_atlas[key];
    const GlyphAtlas::Page& p = font.atlas().pages()[page];
    // A page whose version moved on is uploaded whole as a new texture, and the old id is dead
    // from then on.
    if (a.id == 0 || a.version != p.version) {
        if (a.id) m_device.DestroyTexture(a.id);
        TextureOptions o;
        o.repeat = false;
        o.mipmaps = false;
        o.linear = true;
        a.id = m_device.CreateTexture(p.image, o);
        a.version = p.version;
    }
    return a.id;
}

ViewData UiRenderPass::BuildView(int width, int height) {
    // The screen size has to be set before the canvases are laid out for it.
    Screen::SetSize(width, height);
    Canvas::ForceUpdateCanvases();
    m_batches.clear();
    // 4 pages of 1024 x 1024 hold thousands of glyphs; past that the atlas starts again.
    if (FontFace* f = Fonts::Default()) f->TrimAtlas(4);

    // Atlas textures are resolved once every label is laid out: a later label may add glyphs to a page
    // an earlier one uses.
    struct AtlasUse {
        size_t batch;
        FontFace* font;
        int page;
    };
    std::vector<AtlasUse> atlasOf;
    for (Canvas* canvas : Canvas::RootCanvases()) {
        VisitGraphics(*canvas, [&](Graphic& g, const Rect* clip) {
            RectTransform* rt = g.rectTransform();
            if (!rt) return;
            Color color = g.DrawnColor();
            if (color.a <= 0) return;
            Rect r = rt->rect();
            Matrix4 toScreen = g.transform().localToWorldMatrix();
            if (auto* image = dynamic_cast<Image*>(&g)) {
                UiBatch b;
                TextureOptions o;
                o.repeat = false;
                // Without a sprite the texture stays 0 and the element is a plain coloured shape.
                b.texture = image->sprite.empty() ? 0 : m_textures.Get(image->sprite, o);
                Vector2 size = image->sprite.empty() ? Vector2{} : SpriteSize(image->sprite);
                for (const auto& poly : UiGeometry::ImagePolygons(*image, r, size))
                    UiGeometry::Emit(poly, toScreen, color, clip, b.mesh);
                // Elements clipped away completely, or filled to 0, leave no batch.
                if (!b.mesh.indices.empty()) m_batches.push_back(std::move(b));
            } else if (auto* text = dynamic_cast<Text*>(&g)) {
                if (text->text.empty()) return;
                // Glyphs are made at the size they have on screen, while the layout stays in the
                // label's units and the matrix enlarges it. Size 24 on a canvas scaled by 4 asks
                // for 96 pixel glyphs. The absolute value lets mirrored labels work.
                float pixelScale = std::abs(g.transform().lossyScale().y);
                TextSettings s;
                s.fontSize = static_cast<float>(text->fontSize);
                // The drawn colour, not the label's own field as in Text::Layout; it applies to
                // characters whose style sets no other.
                s.color = color;
                s.alignment = text->alignment;
                s.richText = text->richText;
                s.lineSpacing = text->lineSpacing;
                s.wrap = text->horizontalOverflow == Text::Overflow::Wrap;
                s.pixelScale = pixelScale > 0.01f ? pixelScale : 1.0f;
                s.bold = text->bold;
                FontFace* font = text->font ? text->font : Fonts::Default();
                if (!font) return;
                TextLayout layout = LayoutText(text->text, s, r, font);
                // One batch per atlas page the label uses, in the order its glyphs need them.
                std::vector<std::pair<int, UiBatch>> pages;
                for (const GlyphQuad& q : layout.glyphs) {
                    // Looked up afresh for each glyph, as emplace_back may move the batches
                    // already in the vector.
                    UiBatch* b = nullptr;
                    for (auto& [page, batch] : pages)
                        if (page == q.page) b = &batch;
                    if (!b) b = &pages.emplace_back(q.page, UiBatch{}).second;
                    Rect gr = Rect::MinMax(q.min.x, q.min.y, q.max.x, q.max.y);
                    UiGeometry::Polygon poly{{{gr.xMin(), gr.yMin()}, {q.uvMin.x, q.uvMin.y}},
                                             {{gr.xMax(), gr.yMin()}, {q.uvMax.x, q.uvMin.y}},
                                             {{gr.xMax(), gr.yMax()}, {q.uvMax.x, q.uvMax.y}},
                                             {{gr.xMin(), gr.yMax()}, {q.uvMin.x, q.uvMax.y}}};
                    UiGeometry::Emit(poly, toScreen, q.color, clip, b->mesh);
                }
                for (auto& [page, batch] : pages) {
                    if (batch.mesh.indices.empty()) continue;
                    // An index, taken just before the push, stays right when m_batches grows; a
                    // pointer would not.
                    atlasOf.push_back({m_batches.size(), font, page});
                    m_batches.push_back(std::move(batch));
                }
            }
        });
    }

    for (const AtlasUse& a : atlasOf) m_batches[a.batch].texture = AtlasTexture(*a.font, a.page);

    ViewData view;
    view.view = Matrix4::Identity();
    // One unit is one pixel, with the origin at the bottom left of the frame.
    view.projection =
        Matrix4::Orthographic(0, static_cast<float>(width), 0, static_cast<float>(height), -1000, 1000);
    view.eyePosition = {0, 0, 1000};
    // Keeps the colours the camera views drew and clears only their depth, so the scene can't hide
    // the UI.
    view.clear = ClearMode::DepthOnly;
    int order = 0;
    size_t used = 0;
    for (const UiBatch& b : m_batches) {
        // Batch n reuses mesh n of the pool. The pool grows to the largest batch count so far, and
        // spare meshes wait for a later view.
        if (used == m_pool.size())
            m_pool.push_back(m_device.CreateMesh(b.mesh));
        else
            m_device.UpdateMesh(m_pool[used], b.mesh);
        DrawItem item;
        item.mesh = m_pool[used++];
        item.model = Matrix4::Identity();
        item.surface.texture = b.texture;
        item.surface.lit = false;
        item.surface.blend = BlendMode::Alpha;
        item.surface.depthWrite = false;
        item.surface.doubleSided = true;
        // With depth writes off, this number is what puts later elements on top.
        item.sortingOrder = order++;
        view.items.push_back(item);
    }
    return view;
}

// Drops the ids so that the destructor has nothing left to destroy. Sprite sizes may stay, since
// they don't depend on the device.
void UiRenderPass::Abandon() {
    m_pool.clear();
    m_atlas.clear();
}

namespace {
struct Attachment {
    RenderSystem* system = nullptr;
    std::shared_ptr<UiRenderPass> pass;
};
Attachment& Live() {
    static Attachment* a = new Attachment;  // never destroyed: at exit its device may be gone already
    return *a;
}
}  // namespace

void UiRenderPass::EnsureAttached() {
    RenderSystem* current = RenderSystem::Current();
    Attachment& a = Live();
    // Repeated calls end here while the system is the same, or while there still is none.
    if (current == a.system && (a.pass || !current)) return;
    // The previous system may be gone with its device: its pass must not touch it.
    if (a.pass) a.pass->Abandon();
    // Resetting runs the destructor, so Abandon has to come first.
    a.pass.reset();
    a.system = current;
    if (!current) return;
    a.pass = std::make_shared<UiRenderPass>(current->device(), current->textures());
    // Held weakly: a replaced pass is gone, and a system that outlived it just draws no UI from it.
    std::weak_ptr<UiRenderPass> weak = a.pass;
    current->onFrameBuilt.Subscribe([weak](FrameData& frame) {
        if (auto pass = weak.lock()) pass->AppendTo(frame);
    });
}

UiRenderPass* UiRenderPass::Attached() {
    Attachment& a = Live();
    // Null as well when the render system has changed since the last EnsureAttached, so a stale
    // pass isn't handed out.
    return a.system == RenderSystem::Current() ? a.pass.get() : nullptr;
}

}  // namespace engine
