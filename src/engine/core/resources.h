// Assets by path ("sound/hitball", "image/flags/kr", "data/mission_stage_1") and prefabs
// ("prefab/Cue/Cue_3") registered as factories.
//
//   Resources::RegisterPrefab("prefab/Coin", [](Transform* parent) { return BuildCoin(parent); });
//   GameObject* coin = Resources::Instantiate("prefab/Coin", canvas);
//   std::optional<std::string> stage = Resources::LoadText("data/mission_stage_1");
//   auto clip = Resources::Load<AudioClip>("sound/hitball");   // T::LoadResource(fullPath)
//
// Unknown paths give a log line and an empty result, never a crash.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class Resources {
public:
    using PrefabFactory = std::function<GameObject*(Transform* parent)>;

    // The asset folder: BILLIARDS_ASSETS, else assets/ beside the program, else share/billiards/assets of
    // the folder the program is installed in (bin/ beside share/), else the source tree's.
    static std::filesystem::path Root();
    // The source tree's asset folder this program was built from: what the tests read the shipped
    // assets from.
    static std::filesystem::path SourceRoot();
    static void SetRoot(const std::filesystem::path& p);

    // The file for an asset path, trying the path as given and then with each extension.
    static std::optional<std::filesystem::path> FindFile(const std::string& path,
                                                         const std::vector<std::string>& extensions = {});
    static std::optional<std::string> LoadText(const std::string& path);

    static void RegisterPrefab(const std::string& path, PrefabFactory f);
    static bool HasPrefab(const std::string& path);
    static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);

    // Typed assets, cached by type and path. T provides
    //   static std::shared_ptr<T> LoadResource(const std::string& assetPath);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        auto key = std::make_pair(std::type_index(typeid(T)), path);
        auto it = Cache().find(key);
        if (it != Cache().end()) return std::static_pointer_cast<T>(it->second);
        std::shared_ptr<T> v = T::LoadResource(path);
        if (!v) ReportMissing(path);
        Cache()[key] = v;
        return v;
    }
    static void ClearCache() { Cache().clear(); }

private:
    static void ReportMissing(const std::string& path);
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache();
    static std::map<std::string, PrefabFactory>& Prefabs();
};

}  // namespace engine
