/*
 * Turns relative asset names into files under one root folder and builds prefabs from registered
 * factories. The root is searched for on first use and then remembered until SetRoot changes it.
 * Text loading goes through FindFile, which checks the name before touching the disk. The root,
 * the asset cache and the prefab table are function-local statics, so they exist as soon as
 * anything first asks for them, even during static initialisation.
 */
#include "engine/core/resources.h"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/scene.h"

#ifndef BILLIARDS_SOURCE_ASSET_DIR
#define BILLIARDS_SOURCE_ASSET_DIR "assets"
#endif

namespace engine {

namespace {
std::filesystem::path& RootRef() {
    static std::filesystem::path root;
    return root;
}

std::filesystem::path ExecutableDir() {
    char buf[4096];
    // readlink adds no terminating zero, so one byte of the buffer is kept free for the one
    // written below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return std::filesystem::path(buf).parent_path();
}
}  // namespace

std::filesystem::path Resources::Root() {
    auto& r = RootRef();
    // Once found, the root stays: a later change of the environment variable has no effect until
    // SetRoot is given an empty path.
    if (!r.empty()) return r;
    if (const char* e = std::getenv("BILLIARDS_ASSETS"); e && *e) {
        r = e;
    } else if (auto beside = ExecutableDir() / "assets"; std::filesystem::is_directory(beside)) {
        r = beside;
    } else if (auto installed = ExecutableDir().parent_path() / "share" / "billiards" / "assets";
               std::filesystem::is_directory(installed)) {
        r = installed;
    } else {
        r = SourceRoot();
    }
    return r;
}

std::filesystem::path Resources::SourceRoot() {
    return BILLIARDS_SOURCE_ASSET_DIR;
}

void Resources::SetRoot(const std::filesystem::path& p) {
    RootRef() = p;
    // Cached assets may have come from the old folder, so they must go when the root changes.
    ClearCache();
}

std::optional<std::filesystem::path> Resources::FindFile(const std::string& path,
                                                         const std::vector<std::string>& extensions) {
    // Asset paths are relative names; refuse anything that climbs out of the asset folder.
    std::filesystem::path rel(path);
    if (path.empty() || rel.is_absolute()) return std::nullopt;
    // Compares whole path parts, so "a..b/c" is accepted while "a/../b" is refused.
    for (auto& part : rel)
        if (part == "..") return std::nullopt;
    std::filesystem::path base = Root() / rel;
    std::error_code ec;
    if (std::filesystem::is_regular_file(base, ec)) return base;
    for (const std::string& ext : extensions) {
        std::filesystem::path p = base;
        // += appends plain text, turning "data/stage_1" into "data/stage_1.json"; the / operator
        // would make the extension a separate path part.
        p += ext;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto f = FindFile(path, {".json", ".txt"});
    if (!f) {
        ReportMissing(path);
        return std::nullopt;
    }
    std::ifstream in(*f, std::ios::binary);
    if (!in) {
        spdlog::error("cannot read asset {}", f->string());
        return std::nullopt;
    }
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Resources::RegisterPrefab(const std::string& path, PrefabFactory f) {
    // Registering a path again replaces the earlier factory.
    Prefabs()[path] = std::move(f);
}

bool Resources::HasPrefab(const std::string& path) {
    return Prefabs().count(path) > 0;
}

GameObject* Resources::Instantiate(const std::string& path, Transform* parent) {
    auto it = Prefabs().find(path);
    if (it == Prefabs().end()) {
        ReportMissing(path);
        return nullptr;
    }
    // Held until the factory has returned, so that a component's Awake can find children the
    // factory adds after it.
    ActivationBatch batch;
    return it->second(parent);
}

void Resources::ReportMissing(const std::string& path) {
    spdlog::warn("resource not found: {}", path);
}

// The type is part of the key, so one path can be cached as several asset types. Load also stores
// a null result, so a missing asset is not tried again until the cache is cleared.
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Resources::Cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> c;
    return c;
}

std::map<std::string, Resources::PrefabFactory>& Resources::Prefabs() {
    static std::map<std::string, PrefabFactory> p;
    return p;
}

}  // namespace engine
