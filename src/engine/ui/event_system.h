// Routes the pointer to the UI: each frame it finds the topmost raycast target under the pointer and
// delivers enter/exit, down, up, click, drag (after a few pixels of travel) and scroll to the handlers
// on that object or its ancestors. It also answers Input's "is the pointer over UI" and keeps the
// selected object (the focused input field).
//
// The scene holds one; a canvas creates it when missing. Tests drive it through Input or directly:
//   EventSystem::current()->PointerDown({400, 300}); ...PointerUp({400, 300});
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class Graphic;

struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
};

class EventSystem : public Component, public PointerOverUi {
public:
    static EventSystem* current() { return s_current; }
    // The live event system, creating one (it survives scene loads) when there is none.
    static EventSystem& Ensure();

    // Pixels the pointer must travel before a press becomes a drag.
    float pixelDragThreshold = 10;
    // Read the pointer from Input every frame (off when a test feeds pointer calls itself).
    bool readInput = true;

    EventSystem();
    ~EventSystem() override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // UI raycast targets under a screen point, topmost first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screen);
    static bool IsPointerOverUI(Vector2 screen);
    // What Input::IsPointerOverUI asks of the routing event system.
    bool IsOverUi(Vector2 screen) override { return IsPointerOverUI(screen); }
    // Whether the primary pointer is over a UI raycast target now.
    bool IsPointerOverGameObject() const;

    // Pointer feeding (what Update does with Input's primary pointer).
    void PointerDown(Vector2 position);
    void PointerMove(Vector2 position);
    void PointerUp(Vector2 position);
    void Scroll(Vector2 position, Vector2 delta);

    GameObject* currentSelectedGameObject() const { return m_selected.Get(); }
    void SetSelectedGameObject(GameObject* go);
    bool pointerHeld() const { return m_held; }
    const PointerEventData& pointer() const { return m_data; }

private:
    void UpdateHover(GameObject* hit);
    static inline EventSystem* s_current = nullptr;
    PointerEventData m_data;
    std::vector<Ref<GameObject>> m_entered;  // the hovered object and its ancestors
    Ref<GameObject> m_selected;
    bool m_held = false;
};

}  // namespace engine
