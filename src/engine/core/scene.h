// Scenes own their objects; SceneManager loads scenes from registered builders.
//
//   SceneManager::Register("Game", [](Scene& s) { BuildGameScene(s); });
//   SceneManager::LoadScene("Game");                    // replaces the loaded scenes at the end of the frame
//   auto op = SceneManager::LoadSceneAsync("Game");     // progress 0..0.9, held until
//   op->allowSceneActivation = true;                    // then built and done
//
// Objects created while a scene is being built (or a prefab instantiated) get Awake/OnEnable only when
// the whole build is done, so components may look each other up in Awake.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    std::vector<GameObject*> RootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }
    GameObject* Find(const std::string& name) const;
    bool isLoaded() const { return m_loaded; }

    // Frame phases, called by the application.
    void RunPendingStarts();
    // A thousand steps a second: walks a cached list of the components that take fixed steps, rebuilt
    // only when something in the scenes changed. Inline for the usual step, in which nothing changes.
    void FixedUpdate() {
        const uint64_t step = ++s_fixedStep;
        if (m_fixedGeneration != SceneGeneration::value) RebuildFixed();
        const uint64_t generation = m_fixedGeneration;
        bool idle = false;
        for (size_t i = 0, n = m_fixed.size(); i < n; ++i) {
            Component* c = m_fixed[i];
            c->m_fixedStamp = step;
            c->FixedUpdate();
            if (SceneGeneration::value != generation) return FixedUpdateChanged(step, i);
            idle |= c->m_noFixedUpdate;
        }
        if (idle) DropIdleFixed();
    }
    void Update();
    void LateUpdate();

    // Internal: moving objects between scenes and destroying them.
    void Adopt(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> Release(GameObject* go);
    void Erase(GameObject* go);
    int RootIndexOf(const GameObject* go) const;

private:
    friend class SceneManager;
    // The live components the frame calls into, as of one scene generation; an entry keeps its place
    // in the scene so that a walk can carry on from it.
    struct LiveEntry {
        Component* component;
        GameObject* object;
        uint32_t objectIndex, componentIndex;
    };
    struct LiveList {
        std::vector<LiveEntry> entries;
        uint64_t generation = ~uint64_t(0);
    };
    template <class F>
    void ForEachLive(F f) {
        WalkLive(0, 0, [&f](Component* c, size_t, size_t) { f(c); });
    }
    template <class F>
    void WalkLive(size_t object, size_t component, F f);
    template <class Wanted, class F>
    void ForEachLiveCached(LiveList& list, Wanted wanted, F f);
    void RebuildFixed();
    void FixedUpdateChanged(uint64_t step, size_t stepped);
    void DropIdleFixed();
    std::string m_name;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<Component*> m_fixed;
    uint64_t m_fixedGeneration = ~uint64_t(0);
    static inline uint64_t s_fixedStep = 0;
    LiveList m_updated, m_lateUpdated;
    uint64_t m_startedGeneration = ~uint64_t(0);  // a pass at this generation found nobody to start
    bool m_loaded = false;
};

// Delivers Awake/OnEnable for everything created inside it when the outermost batch closes.
class ActivationBatch {
public:
    ActivationBatch();
    ~ActivationBatch();
    static bool Open() { return s_depth > 0; }
    static void Defer(GameObject* go);

private:
    static inline int s_depth = 0;
    static inline std::vector<Ref<GameObject>> s_pending;
};

struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::function<void()> completed;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    static void Register(const std::string& name, Builder b);
    static bool IsRegistered(const std::string& name);

    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* s);
    static Scene* GetSceneByName(const std::string& name);
    static Scene& PersistentScene();
    // Loaded scenes in load order, the persistent scene first.
    static std::vector<Scene*> LoadedScenes();
    static void LoadedScenes(std::vector<Scene*>& out);  // into a list kept by the caller
    // The same, refilled only when the loaded scenes changed since the caller's version was taken.
    static void LoadedScenes(std::vector<Scene*>& out, uint64_t& version) {
        if (version == s_listVersion) return;
        LoadedScenes(out);
        version = s_listVersion;
    }
    static int sceneCount() { return static_cast<int>(s_scenes.size()); }

    // Called by the application at the end of each frame.
    static void ProcessPending();
    // Unloads everything (application shutdown and tests).
    static void Reset();

private:
    struct Pending {
        std::string name;
        LoadSceneMode mode;
        bool unload;
        std::shared_ptr<AsyncOperation> op;
    };
    static Scene* BuildNow(const std::string& name, LoadSceneMode mode);
    static void UnloadNow(Scene* s);
    static inline std::map<std::string, Builder> s_builders;
    static inline std::vector<std::unique_ptr<Scene>> s_scenes;
    static inline std::unique_ptr<Scene> s_persistent;
    static inline Scene* s_active = nullptr;
    static inline std::vector<Pending> s_pending;
    static inline uint64_t s_listVersion = 0;  // goes up whenever a scene joins or leaves the list
};

// Destroys objects marked by Destroy(); called by the application at the end of each frame.
void ProcessPendingDestroys();

}  // namespace engine
