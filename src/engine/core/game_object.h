// Scene objects and their components.
//
//   class Spinner : public Component {
//   public:
//       float speed = 90;
//       void Update() override { transform().Rotate({0, speed * Time::deltaTime(), 0}); }
//   };
//   GameObject* go = GameObject::Create("spinner");   // in the active scene
//   go->AddComponent<Spinner>()->speed = 45;
//
// Lifecycle: Awake when the component is added to an active object (or when its object first becomes
// active), OnEnable/OnDisable as it becomes active-and-enabled or stops being so, Start before its first
// FixedUpdate/Update, then FixedUpdate per fixed step, Update and LateUpdate per frame, OnDestroy when
// destroyed. Destroy() takes effect at the end of the frame; Ref<T> tells whether an object still exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class GameObject;
struct Lifecycle;
class ActivationBatch;

// Liveness token shared by objects and components; a Ref holds it weakly.
class Object {
public:
    Object() : m_alive(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    std::weak_ptr<char> LifeToken() const { return m_alive; }

private:
    std::shared_ptr<char> m_alive;
};

// A pointer that reads as null once the object it points to was destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_ptr(p), m_token(p ? p->LifeToken() : std::weak_ptr<char>{}) {}
    T* Get() const { return m_token.expired() ? nullptr : m_ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* m_ptr = nullptr;
    std::weak_ptr<char> m_token;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines belong to this component: they end when it is disabled or destroyed.
    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id) { RoutineScheduler::Stop(id); }
    void StopAllRoutines() { RoutineScheduler::StopAll(this); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Components that do not override FixedUpdate, Update or LateUpdate are left out of those calls after
    // the first one (an override should not call these bases).
    virtual void FixedUpdate() { m_noFixedUpdate = true; }
    virtual void Update() { m_noUpdate = true; }
    virtual void LateUpdate() { m_noLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    // Called when the component has been added to its object, before Awake.
    virtual void Attached() {}

private:
    friend class GameObject;
    friend class Scene;
    friend struct Lifecycle;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false;  // OnEnable delivered and OnDisable not yet
    bool m_destroying = false;
    bool m_noFixedUpdate = false;
    bool m_noUpdate = false;
    bool m_noLateUpdate = false;
    uint64_t m_fixedStamp = 0;
};

// Bumped whenever a component or object appears, goes, or changes activity, so per-step caches know
// when to rebuild.
struct SceneGeneration {
    static inline uint64_t value = 0;
    static void Bump() { ++value; }
};

class GameObject : public Object {
public:
    // Creates an object in the active scene (or under parent, in the parent's scene).
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    // All active objects with this tag / the first one with this name, across loaded scenes.
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    static GameObject* Find(const std::string& name);

    GameObject(Scene* scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool IsDestroying() const { return m_destroying; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (!c->m_destroying)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroying) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Internal: used by Transform and Scene.
    void OnParentChanged();
    int RootIndex() const;

private:
    friend class Scene;
    friend class Component;
    friend class ActivationBatch;
    friend struct Lifecycle;
    void AttachComponent(std::unique_ptr<Component> c);
    void RefreshActivation();  // delivers Awake/OnEnable/OnDisable after an activity change
    void DeliverActivation(Component* c, bool active);

    Scene* m_scene;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_destroying = false;
};

// The engine's own destruction and scene moves.
struct Lifecycle {
    static void Teardown(GameObject* go);
    static void DestroyNow(GameObject* go);
    static void DestroyComponentNow(Component* c);
    static void MakePersistent(GameObject* go);
};

// Destroys an object (with its children) or a component at the end of the frame, or after a delay.
void Destroy(GameObject* go, float delaySeconds = 0);
void Destroy(Component* c);
// Destroys at once; for tests and shutdown.
void DestroyImmediate(GameObject* go);
// Keeps the object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* go);

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_gameObject->GetComponentInParent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : m_transform.children())
        if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : m_transform.children())
        for (T* t : c->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &m_transform; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace engine
