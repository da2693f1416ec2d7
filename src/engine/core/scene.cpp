#include "engine/core/scene.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

// ---- Scene ----

Scene::Scene(std::string name) : m_name(std::move(name)) {}

Scene::~Scene() {
    // Tear everything down with the usual callbacks, roots first in reverse creation order.
    auto roots = RootObjects();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) Lifecycle::DestroyNow(*it);
    m_objects.clear();
}

GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
    auto go = std::make_unique<GameObject>(this, name);
    GameObject* raw = go.get();
    m_objects.push_back(std::move(go));
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : m_objects)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

GameObject* Scene::Find(const std::string& name) const {
    for (auto& o : m_objects)
        if (o->name == name && !o->IsDestroying()) return o.get();
    return nullptr;
}

int Scene::RootIndexOf(const GameObject* go) const {
    int i = 0;
    for (auto& o : m_objects) {
        if (o->transform().parent()) continue;
        if (o.get() == go) return i;
        ++i;
    }
    return -1;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    SceneGeneration::Bump();
    m_objects.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    SceneGeneration::Bump();
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it)
        if (it->get() == go) {
            auto owned = std::move(*it);
            m_objects.erase(it);
            return owned;
        }
    return nullptr;
}

void Scene::Erase(GameObject* go) {
    auto owned = Release(go);
    owned.reset();
}

template <class F>
void Scene::WalkLive(size_t i, size_t j, F f) {
    // Index loops over objects and components: callbacks may create both. An object is checked when the
    // walk reaches it, not again when it resumes within it.
    for (bool within = j > 0; i < m_objects.size(); ++i, j = 0, within = false) {
        GameObject* go = m_objects[i].get();
        if (!within && (go->IsDestroying() || !go->activeInHierarchy())) continue;
        auto& comps = go->components();
        for (; j < comps.size(); ++j) {
            Component* c = comps[j].get();
            if (c->m_destroying || !c->m_enabled || !c->m_enabledCalled) continue;
            f(c, i, j);
            if (i >= m_objects.size() || m_objects[i].get() != go) break;
        }
    }
}

template <class Wanted, class F>
void Scene::ForEachLiveCached(LiveList& list, Wanted wanted, F f) {
    // Calls f exactly as a walk over the scene would, from a list of the wanted live components made
    // once per scene generation. Whatever f changes bumps the generation; the walk then carries on from
    // the current entry's place.
    if (list.generation != SceneGeneration::value) {
        list.entries.clear();
        WalkLive(0, 0, [&](Component* c, size_t i, size_t j) {
            if (wanted(c))
                list.entries.push_back(
                    {c, m_objects[i].get(), static_cast<uint32_t>(i), static_cast<uint32_t>(j)});
        });
        list.generation = SceneGeneration::value;
    }
    // Only f can change the generation or the list: both are read once here, not after every call.
    const uint64_t generation = list.generation;
    const LiveEntry* entries = list.entries.data();
    bool unwanted = false;
    for (size_t k = 0, n = list.entries.size(); k < n; ++k) {
        const LiveEntry e = entries[k];
        f(e.component);
        if (SceneGeneration::value != generation) {
            size_t i = e.objectIndex, j = e.componentIndex + 1;
            if (i >= m_objects.size() || m_objects[i].get() != e.object) ++i, j = 0;
            WalkLive(i, j, [&f](Component* c, size_t, size_t) { f(c); });
            return;
        }
        unwanted |= !wanted(e.component);
    }
    // Components found to have nothing to do for this call leave the list.
    if (unwanted) std::erase_if(list.entries, [&](const LiveEntry& e) { return !wanted(e.component); });
}

void Scene::RunPendingStarts() {
    // Runs twice a frame: after a pass that started nobody, only a changed scene can hold a new one.
    if (m_startedGeneration == SceneGeneration::value) return;
    const uint64_t generation = SceneGeneration::value;
    ForEachLive([](Component* c) {
        if (!c->m_started) {
            c->m_started = true;
            SceneGeneration::Bump();
            c->Start();
        }
    });
    if (SceneGeneration::value == generation) m_startedGeneration = generation;
}

void Scene::RebuildFixed() {
    m_fixed.clear();
    ForEachLive([this](Component* c) {
        if (c->m_started && !c->m_noFixedUpdate) m_fixed.push_back(c);
    });
    m_fixedGeneration = SceneGeneration::value;
}

void Scene::FixedUpdateChanged(uint64_t step, size_t stepped) {
    // The step of component `stepped` changed the scenes: the list is rebuilt at once and those already
    // stepped are skipped by their stamp. A component without fixed steps shows it in its first one and
    // is dropped from the list after that step.
    if (stepped + 1 >= m_fixed.size()) return;
    bool idle = false;
    RebuildFixed();
    for (size_t i = 0; i < m_fixed.size(); ++i) {
        Component* c = m_fixed[i];
        if (c->m_fixedStamp == step) continue;
        c->m_fixedStamp = step;
        c->FixedUpdate();
        if (m_fixedGeneration == SceneGeneration::value) {
            idle |= c->m_noFixedUpdate;  // read only while nothing changed: a changed scene may have freed c
        } else if (i + 1 < m_fixed.size()) {
            RebuildFixed();
            i = static_cast<size_t>(-1);  // from the start again
        }
    }
    if (idle && m_fixedGeneration == SceneGeneration::value) DropIdleFixed();
}

void Scene::DropIdleFixed() {
    std::erase_if(m_fixed, [](const Component* c) { return c->m_noFixedUpdate; });
}

void Scene::Update() {
    ForEachLiveCached(
        m_updated, [](const Component* c) { return c->m_started && !c->m_noUpdate; },
        [](Component* c) {
            if (c->m_started) c->Update();
        });
}

void Scene::LateUpdate() {
    ForEachLiveCached(
        m_lateUpdated, [](const Component* c) { return c->m_started && !c->m_noLateUpdate; },
        [](Component* c) {
            if (c->m_started) c->LateUpdate();
        });
}

// ---- ActivationBatch ----

ActivationBatch::ActivationBatch() {
    ++s_depth;
}

ActivationBatch::~ActivationBatch() {
    if (--s_depth > 0) return;
    // Deliver in creation order; delivering may open new batches and defer more objects.
    while (!s_pending.empty()) {
        auto batch = std::move(s_pending);
        s_pending.clear();
        for (auto& r : batch)
            if (GameObject* go = r.Get()) {
                if (go->IsDestroying()) continue;
                bool active = go->activeInHierarchy();
                auto& comps = go->components();
                for (size_t i = 0; i < comps.size(); ++i)
                    if (active) go->DeliverActivation(comps[i].get(), true);
            }
    }
}

void ActivationBatch::Defer(GameObject* go) {
    for (auto& r : s_pending)
        if (r.Get() == go) return;
    s_pending.push_back(go);
}

// ---- SceneManager ----

void SceneManager::Register(const std::string& name, Builder b) {
    s_builders[name] = std::move(b);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return s_builders.count(name) > 0;
}

Scene& SceneManager::PersistentScene() {
    if (!s_persistent) {
        s_persistent = std::make_unique<Scene>("DontDestroyOnLoad");
        s_persistent->m_loaded = true;
        ++s_listVersion;
    }
    return *s_persistent;
}

Scene* SceneManager::GetActiveScene() {
    if (s_active) return s_active;
    if (s_scenes.empty()) {
        // Code that runs before any scene is loaded still gets a scene to put objects in.
        s_scenes.push_back(std::make_unique<Scene>("Untitled"));
        s_scenes.back()->m_loaded = true;
        ++s_listVersion;
    }
    s_active = s_scenes.back().get();
    return s_active;
}

void SceneManager::SetActiveScene(Scene* s) {
    s_active = s;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : s_scenes)
        if (s->name() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    LoadedScenes(out);
    return out;
}

void SceneManager::LoadedScenes(std::vector<Scene*>& out) {
    out.clear();
    if (s_persistent) out.push_back(s_persistent.get());
    for (auto& s : s_scenes) out.push_back(s.get());
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        spdlog::error("scene '{}' is not registered", name);
        return;
    }
    s_pending.push_back({name, mode, false, nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    if (!IsRegistered(name)) {
        spdlog::error("scene '{}' is not registered", name);
        op->isDone = true;
        op->progress = 1;
        return op;
    }
    s_pending.push_back({name, mode, false, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    s_pending.push_back({name, LoadSceneMode::Additive, true, op});
    return op;
}

void SceneManager::UnloadNow(Scene* s) {
    for (auto it = s_scenes.begin(); it != s_scenes.end(); ++it)
        if (it->get() == s) {
            if (s_active == s) s_active = nullptr;
            std::unique_ptr<Scene> dying = std::move(*it);
            s_scenes.erase(it);
            ++s_listVersion;
            dying.reset();
            break;
        }
    if (!s_active && !s_scenes.empty()) s_active = s_scenes.back().get();
}

Scene* SceneManager::BuildNow(const std::string& name, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        while (!s_scenes.empty()) UnloadNow(s_scenes.back().get());
    }
    s_scenes.push_back(std::make_unique<Scene>(name));
    ++s_listVersion;
    Scene* s = s_scenes.back().get();
    Scene* previous = s_active;
    s_active = s;
    {
        ActivationBatch batch;
        s_builders[name](*s);
    }
    s->m_loaded = true;
    if (mode == LoadSceneMode::Additive && previous) s_active = previous;
    return s;
}

void SceneManager::ProcessPending() {
    // Most frames have nothing to do, or only a load held before its activation.
    if (std::all_of(s_pending.begin(), s_pending.end(), [](const Pending& p) {
            return !p.unload && p.op && p.op->progress >= 0.9f && !p.op->allowSceneActivation;
        }))
        return;
    // Async loads advance a step per frame and hold at 0.9 until activation is allowed, as a
    // background load does; the build itself happens on the game thread.
    std::vector<Pending> keep;
    auto work = std::move(s_pending);
    s_pending.clear();
    for (auto& p : work) {
        if (p.unload) {
            if (Scene* s = GetSceneByName(p.name)) UnloadNow(s);
            if (p.op) {
                p.op->progress = 1;
                p.op->isDone = true;
                if (p.op->completed) p.op->completed();
            }
            continue;
        }
        if (p.op) {
            if (p.op->progress < 0.9f) {
                p.op->progress = std::min(0.9f, p.op->progress + 0.3f);
                keep.push_back(p);
                continue;
            }
            if (!p.op->allowSceneActivation) {
                keep.push_back(p);
                continue;
            }
        }
        BuildNow(p.name, p.mode);
        if (p.op) {
            p.op->progress = 1;
            p.op->isDone = true;
            if (p.op->completed) p.op->completed();
        }
    }
    s_pending.insert(s_pending.begin(), keep.begin(), keep.end());
}

void SceneManager::Reset() {
    s_pending.clear();
    while (!s_scenes.empty()) UnloadNow(s_scenes.back().get());
    s_persistent.reset();
    ++s_listVersion;
    s_active = nullptr;
}

}  // namespace engine
