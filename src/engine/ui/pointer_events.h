// What a pointer event tells its handler, and the handler interfaces a component implements to get them.
// An event goes to every enabled component of the receiving object that implements the interface.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;                 // screen pixels, y up
    Vector2 delta;                    // since the last event
    Vector2 pressPosition;            // where the pointer went down
    Vector2 scrollDelta;              // wheel notches, y up
    Ref<GameObject> hovered;          // topmost UI object under the pointer
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // the object hit at the press
    Ref<GameObject> pointerDrag;      // the object that takes drags
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;
    void Use() { used = true; }
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

namespace ExecuteEvents {

// The object itself or its nearest ancestor with an enabled component implementing H.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g;
         g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr) {
        for (auto& c : g->components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return g;
    }
    return nullptr;
}

// Calls f on every enabled component of go that implements H; returns whether there was one.
template <class H, class F>
bool Execute(GameObject* go, F&& f) {
    if (!go) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
    for (auto& r : targets)
        if (Component* c = r.Get(); c && c->isActiveAndEnabled()) f(*dynamic_cast<H*>(c));
    return !targets.empty();
}

}  // namespace ExecuteEvents

}  // namespace engine
