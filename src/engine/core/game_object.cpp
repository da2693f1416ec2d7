/*
 * Runs the life of objects and components: creation in a scene, activation callbacks, moves
 * between scenes and destruction. Activity changes go through DeliverActivation, which compares
 * the wanted state with m_awoken and m_enabledCalled, so Awake comes once and OnEnable and
 * OnDisable alternate. Destroy only queues; ProcessPendingDestroys later empties the queues, where
 * Teardown delivers the last callbacks before the objects are erased from their scenes. The queues
 * are shared by all scenes and hold Refs, so an entry whose target is already gone is skipped.
 */
#include "engine/core/game_object.h"

#include <spdlog/spdlog.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// The field at is a point in game time, not a duration: a delay of 2 asked for at time 10 is
// stored as 12.
struct DelayedDestroy {
    Ref<GameObject> go;
    double at;
};
std::vector<Ref<GameObject>> g_destroyQueue;
std::vector<DelayedDestroy> g_delayed;
std::vector<Ref<Component>> g_componentQueue;
}  // namespace

// ---- Component ----

Component::~Component() {
    RoutineScheduler::StopAll(this);
}

Transform& Component::transform() const {
    return m_gameObject->transform();
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_destroying && m_gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
    if (m_enabled == e) return;
    m_enabled = e;
    SceneGeneration::Bump();
    // A component that has not awoken on an inactive object needs no delivery now; m_enabled is
    // read when the object first becomes active.
    if (m_awoken || m_gameObject->activeInHierarchy())
        m_gameObject->DeliverActivation(this, m_gameObject->activeInHierarchy());
}

RoutineId Component::StartRoutine(Routine r) {
    if (!isActiveAndEnabled()) {
        spdlog::warn("routine not started: component on '{}' is inactive", m_gameObject->name);
        return 0;
    }
    return RoutineScheduler::Start(this, std::move(r));
}

// ---- GameObject ----

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    // A parent decides the scene; without one it is the active scene, and the persistent scene
    // when none is active.
    Scene* s = parent ? parent->gameObject().scene() : SceneManager::GetActiveScene();
    if (!s) s = &SceneManager::PersistentScene();
    return s->CreateObject(name, parent);
}

// Takes the first match in the order of the loaded scenes and their object lists. An object queued
// by Destroy is still found until the queue is processed.
GameObject* GameObject::FindWithTag(const std::string& t) {
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& o : s->objects())
            if (o->tag == t && o->activeInHierarchy() && !o->m_destroying) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& t) {
    std::vector<GameObject*> out;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& o : s->objects())
            if (o->tag == t && o->activeInHierarchy() && !o->m_destroying) out.push_back(o.get());
    return out;
}

GameObject* GameObject::Find(const std::string& n) {
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& o : s->objects())
            if (o->name == n && o->activeInHierarchy() && !o->m_destroying) return o.get();
    return nullptr;
}

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), m_scene(scene), m_transform(this) {}

GameObject::~GameObject() {
    // Components go first, while the object is still whole.
    m_components.clear();
}

// Walks up to the root on each call, so one inactive ancestor is enough to make the object
// inactive.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &m_transform; t; t = t->parent())
        if (!t->gameObject().m_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    SceneGeneration::Bump();
    RefreshActivation();
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    c->m_gameObject = this;
    SceneGeneration::Bump();
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    // Attached runs with gameObject() already set, even on an inactive object, where Awake has to
    // wait.
    raw->Attached();
    if (ActivationBatch::Open()) {
        ActivationBatch::Defer(this);
        return;
    }
    if (activeInHierarchy()) DeliverActivation(raw, true);
}

// Brings one component in line with its object's activity. It can be entered again from the
// callbacks it makes, so each flag is set before its callback: an OnEnable that calls
// SetEnabled(false) finds m_enabledCalled set and gets its OnDisable at once. Awake does not
// depend on m_enabled; a disabled component on an active object still awakes, and only OnEnable
// waits.
void GameObject::DeliverActivation(Component* c, bool active) {
    if (c->m_destroying) return;
    SceneGeneration::Bump();
    if (active && !c->m_awoken) {
        c->m_awoken = true;
        c->Awake();
        // Awake may have deactivated the object or disabled the component.
        if (c->m_destroying) return;
        active = activeInHierarchy();
    }
    bool want = active && c->m_enabled;
    if (want && !c->m_enabledCalled) {
        c->m_enabledCalled = true;
        c->OnEnable();
    } else if (!want && c->m_enabledCalled) {
        c->m_enabledCalled = false;
        RoutineScheduler::StopAll(c);
        c->OnDisable();
    }
}

void GameObject::RefreshActivation() {
    bool active = activeInHierarchy();
    // Index loops: handlers may add components or children.
    for (size_t i = 0; i < m_components.size(); ++i) DeliverActivation(m_components[i].get(), active);
    // A copy, since handlers may reparent children during the walk. Each child works out its own
    // activity, as its m_activeSelf may differ.
    auto kids = m_transform.children();
    for (Transform* k : kids) k->gameObject().RefreshActivation();
}

void GameObject::OnParentChanged() {
    SceneGeneration::Bump();
    Transform* p = m_transform.parent();
    // An object that becomes a root has no parent to follow and stays in its present scene.
    if (p && p->gameObject().m_scene != m_scene) {
        // Children live in their parent's scene.
        std::unique_ptr<GameObject> self = m_scene->Release(this);
        Scene* target = p->gameObject().m_scene;
        std::function<void(GameObject*)> move = [&](GameObject* g) {
            g->m_scene = target;
            // The child's m_scene still names the old scene here, which is the one that must
            // release it; the nested move then updates it.
            for (Transform* k : g->m_transform.children()) {
                auto owned = k->gameObject().m_scene->Release(&k->gameObject());
                target->Adopt(std::move(owned));
                move(&k->gameObject());
            }
        };
        target->Adopt(std::move(self));
        move(this);
    }
    // A new parent may be inactive, or the old one may have been, so activity is worked out again
    // for the whole subtree.
    if (!ActivationBatch::Open()) RefreshActivation();
}

int GameObject::RootIndex() const {
    return m_scene ? m_scene->RootIndexOf(this) : 0;
}

// ---- destruction ----

void Destroy(GameObject* go, float delaySeconds) {
    if (!go) return;
    // A zero or negative delay goes straight into the queue for the next ProcessPendingDestroys.
    if (delaySeconds > 0) {
        g_delayed.push_back({go, Time::timeAsDouble() + delaySeconds});
        return;
    }
    g_destroyQueue.push_back(go);
}

void Destroy(Component* c) {
    if (c) g_componentQueue.push_back(c);
}

void Lifecycle::Teardown(GameObject* go) {
    if (go->IsDestroying()) return;
    SceneGeneration::Bump();
    // Children first, as their parent is still there for them.
    auto kids = go->transform().children();
    for (Transform* k : kids) Teardown(&k->gameObject());
    // Each enabled component gets OnDisable before the first OnDestroy on this object, so while
    // being disabled it can still reach its siblings; GetComponent skips those marked
    // m_destroying.
    for (auto& c : go->components()) {
        if (c->m_destroying) continue;
        if (c->m_enabledCalled) {
            c->m_enabledCalled = false;
            RoutineScheduler::StopAll(c.get());
            c->OnDisable();
        }
    }
    for (auto& c : go->components()) {
        // Stops again, because OnDisable ran while the component still counted as active and
        // enabled and could start new routines.
        RoutineScheduler::StopAll(c.get());
        // A component that never awoke gets no OnDestroy and is only marked.
        if (c->m_awoken && !c->m_destroying) {
            c->m_destroying = true;
            c->OnDestroy();
        }
        c->m_destroying = true;
    }
    go->m_destroying = true;
}

void DestroyImmediate(GameObject* go) {
    Lifecycle::DestroyNow(go);
}

void Lifecycle::DestroyNow(GameObject* go) {
    if (!go || go->IsDestroying()) return;
    Teardown(go);
    std::vector<GameObject*> all;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        all.push_back(g);
        for (Transform* k : g->transform().children()) collect(&k->gameObject());
    };
    collect(go);
    // The subtree is collected before this and has had its callbacks. Should the detaching refresh
    // activation, DeliverActivation returns early for the components Teardown has marked.
    go->transform().SetParent(nullptr, true);
    // Erase leaves first so no child outlives its parent's transform.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        // Parents were collected before their children, so for a root with children A and B, and
        // A1 under A, the order is B, A1, A, root.
        GameObject* g = *it;
        if (Transform* p = g->transform().parent()) std::erase(p->m_children, &g->transform());
        g->transform().m_children.clear();
        g->transform().m_parent = nullptr;
        ++g->transform().m_changes;
        // Erase comes last, as g must not be touched once its scene has dropped it.
        g->scene()->Erase(g);
    }
}

void Lifecycle::DestroyComponentNow(Component* c) {
    GameObject& go = c->gameObject();
    if (c->m_destroying) return;
    SceneGeneration::Bump();
    if (c->m_enabledCalled) {
        c->m_enabledCalled = false;
        RoutineScheduler::StopAll(c);
        c->OnDisable();
    }
    RoutineScheduler::StopAll(c);
    if (c->m_awoken) {
        // Set before OnDestroy, so that the component is no longer found by GetComponent and a
        // nested call for it returns early.
        c->m_destroying = true;
        c->OnDestroy();
    }
    c->m_destroying = true;
    // The entry is looked up only now, since the callbacks may have added components and moved the
    // list.
    auto& list = go.m_components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            list.erase(it);
            break;
        }
}

void ProcessPendingDestroys() {
    double now = Time::timeAsDouble();
    for (size_t i = 0; i < g_delayed.size();) {
        // The small tolerance keeps rounding in the summed times from putting a destroy off by a
        // frame.
        if (g_delayed[i].at <= now + 1e-9) {
            g_destroyQueue.push_back(g_delayed[i].go);
            // The next entry slides into place i, so i does not advance.
            g_delayed.erase(g_delayed.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // OnDestroy handlers may destroy more; keep going until the queues are empty.
    while (!g_destroyQueue.empty() || !g_componentQueue.empty()) {
        // Works on a batch taken out of the queue, so handlers can append to the global queues
        // without disturbing the loops. An object queued twice is destroyed once: its second Ref
        // reads as null. A delayed Destroy made by a handler goes to g_delayed and waits for a
        // later call.
        auto comps = std::move(g_componentQueue);
        g_componentQueue.clear();
        for (auto& c : comps)
            if (Component* p = c.Get()) Lifecycle::DestroyComponentNow(p);
        auto objs = std::move(g_destroyQueue);
        g_destroyQueue.clear();
        for (auto& r : objs)
            if (GameObject* g = r.Get()) DestroyImmediate(g);
    }
}

void DontDestroyOnLoad(GameObject* go) {
    Lifecycle::MakePersistent(go);
}

// Moves the whole tree that go belongs to, not just go and its children, because children must
// share their parent's scene.
void Lifecycle::MakePersistent(GameObject* go) {
    if (!go) return;
    SceneGeneration::Bump();
    Transform* root = go->transform().root();
    GameObject& r = root->gameObject();
    Scene& p = SceneManager::PersistentScene();
    if (r.scene() == &p) return;
    std::vector<GameObject*> all;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        all.push_back(g);
        for (Transform* k : g->transform().children()) collect(&k->gameObject());
    };
    collect(&r);
    for (GameObject* g : all) {
        auto owned = g->scene()->Release(g);
        // Changed only after the old scene has released the object; owned keeps it alive in
        // between.
        g->m_scene = &p;
        p.Adopt(std::move(owned));
    }
}

}  // namespace engine
