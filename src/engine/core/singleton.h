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
    ~Single() override {
        if (s_self == this) {
            Instance = nullptr;
            s_self = nullptr;
        }
    }

protected:
    // Set once the object is whole (casting to T before that is undefined).
    void Attached() override {
        Base::Attached();
        Instance = static_cast<T*>(this);
        s_self = this;
    }

private:
    static inline Single* s_self = nullptr;
};

template <class T, class Base = Component>
class PersistentService : public Base {
public:
    static inline T* Instance = nullptr;
    ~PersistentService() override {
        if (s_self == this) {
            Instance = nullptr;
            s_self = nullptr;
        }
    }
    bool IsDuplicate() const { return m_duplicate; }

    void Awake() final {
        if (Instance && Instance != static_cast<T*>(this)) {
            m_duplicate = true;
            Destroy(&this->gameObject());
            return;
        }
        Instance = static_cast<T*>(this);
        s_self = this;
        DontDestroyOnLoad(&this->gameObject());
        ServiceAwake();
    }
    // Awake of the surviving instance only.
    virtual void ServiceAwake() {}

private:
    static inline PersistentService* s_self = nullptr;
    bool m_duplicate = false;
};

}  // namespace engine
