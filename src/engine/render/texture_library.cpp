/*
 * Turns resource paths into device textures and keeps them in one cache, shared by images loaded
 * from disk and images made in code. Get searches the folders and loads on the first request, Add
 * puts in or replaces an image, and Find only looks. The library owns the textures and destroys
 * them, so the device has to outlive it.
 */
#include "engine/render/texture_library.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/resources.h"

namespace engine {

TextureLibrary::~TextureLibrary() {
    for (auto& [path, id] : m_cache)
        if (id) m_device.DestroyTexture(id);
}

void TextureLibrary::AddSearchFolder(const std::string& folder) {
    s_extraFolders.push_back(folder);
}

std::string TextureLibrary::ResolveImage(const std::string& resourcePath) {
    namespace fs = std::filesystem;
    // The first folder holding the file wins, so added folders override the others, in the order
    // they were added.
    std::vector<std::string> folders = s_extraFolders;
    folders.push_back(Resources::Root().string());
#ifdef BILLIARDS_GENERATED_ASSET_DIR
    folders.emplace_back(BILLIARDS_GENERATED_ASSET_DIR);
#endif
    folders.push_back(Resources::SourceRoot().string());
    fs::path rel(resourcePath);
    if (!rel.has_extension()) rel += ".png";
    // The error code keeps is_regular_file from throwing; a path that cannot be checked counts as
    // not found.
    std::error_code ec;
    for (const auto& f : folders) {
        fs::path p = fs::path(f) / rel;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

TextureId TextureLibrary::Get(const std::string& resourcePath, const TextureOptions& options) {
    // A cached path returns at once, so `options` matter only on the request that loads the image.
    auto it = m_cache.find(resourcePath);
    if (it != m_cache.end()) return it->second;
    TextureId id = 0;
    std::string file = ResolveImage(resourcePath);
    std::string error;
    Bitmap image;
    if (file.empty()) {
        std::fprintf(stderr, "render: no image for \"%s\"\n", resourcePath.c_str());
    } else if (!LoadPng(file, image, &error)) {
        std::fprintf(stderr, "render: %s\n", error.c_str());
    } else {
        id = m_device.CreateTexture(image, options);
    }
    // Failures are stored as 0 too, which stops a missing image from being searched for and logged
    // again.
    m_cache[resourcePath] = id;
    return id;
}

TextureId TextureLibrary::Find(const std::string& resourcePath) const {
    auto it = m_cache.find(resourcePath);
    return it == m_cache.end() ? 0 : it->second;
}

TextureId TextureLibrary::Add(const std::string& resourcePath, const Bitmap& image,
                              const TextureOptions& options) {
    auto it = m_cache.find(resourcePath);
    // Replacing an image ends the old texture, so ids handed out earlier for this path must not be
    // used afterwards.
    if (it != m_cache.end() && it->second) m_device.DestroyTexture(it->second);
    TextureId id = m_device.CreateTexture(image, options);
    m_cache[resourcePath] = id;
    return id;
}

}  // namespace engine
