// Textures by resource path ("image/table/pool_land_1"), loaded once from the asset folders.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/render_device.h"

namespace engine {

class TextureLibrary {
public:
    explicit TextureLibrary(RenderDevice& device) : m_device(device) {}
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    // 0 (plain white) when the image is missing or unreadable; the reason is logged once per path.
    TextureId Get(const std::string& resourcePath, const TextureOptions& options = {});
    // Registers an image made in code under a resource path (fonts, tests).
    TextureId Add(const std::string& resourcePath, const Bitmap& image, const TextureOptions& options = {});
    // The texture already known under a path, 0 if none; never loads.
    TextureId Find(const std::string& resourcePath) const;
    RenderDevice& device() { return m_device; }

    // The file behind a resource path, or "" when none of the asset folders has it. Searched: folders
    // added here, the asset root (Resources::Root), the textures drawn at build time, the source tree's
    // assets.
    static std::string ResolveImage(const std::string& resourcePath);
    static void AddSearchFolder(const std::string& folder);

private:
    RenderDevice& m_device;
    std::unordered_map<std::string, TextureId> m_cache;
    static inline std::vector<std::string> s_extraFolders;
};

}  // namespace engine
