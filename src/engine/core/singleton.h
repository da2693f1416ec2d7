// The two ways a component exists once.
//
//   class GameManager : public Single<GameManager> { ... };            // Instance while it exists
//   class ServerMgr : public PersistentService<ServerMgr> { ... };      // survives scene loads; a later
//                                                                        // duplicate removes itself
// Base lets the single derive from another component class: Single<PopupMgr, MyAction>.
#pragma once

#include "engine/core/game_object.h"

namespace engine {

template <class T, class Base = Component>
class Single : public Base {
public:
    static inline T* Instance = nullptr;
    Single() { Instance = static_cast<T*>(this); }
    ~Single() override {
        if (Instance == static_cast<T*>(this)) Instance = nullptr;
    }
};

template <class T, class Base = Component>
class PersistentService : public Base {
public:
    static inline T* Instance = nullptr;
    ~PersistentService() override {
        if (Instance == static_cast<T*>(this)) Instance = nullptr;
    }
    bool IsDuplicate() const { return m_duplicate; }

    void Awake() final {
        if (Instance && Instance != static_cast<T*>(this)) {
            m_duplicate = true;
            Destroy(&this->gameObject());
            return;
        }
        Instance = static_cast<T*>(this);
        DontDestroyOnLoad(&this->gameObject());
        ServiceAwake();
    }
    // Awake of the surviving instance only.
    virtual void ServiceAwake() {}

private:
    bool m_duplicate = false;
};

}  // namespace engine
