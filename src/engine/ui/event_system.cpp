/*
 * Turns pointer and wheel input into UI events. Each frame Update reads the input and calls the
 * pointer methods, which raycast through the root canvases, find the handler for the hit object
 * and run it. The press, drag and hover state lives in m_data and m_entered between calls, so a
 * PointerDown has to come before the moves and the PointerUp that belong to it. Only the instance
 * in s_current reads input.
 */
#include "engine/ui/event_system.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

EventSystem& EventSystem::Ensure() {
    if (s_current) return *s_current;
    GameObject* go = GameObject::Create("EventSystem");
    // The constructor claims s_current, so nothing has to be assigned here.
    auto* es = go->AddComponent<EventSystem>();
    DontDestroyOnLoad(go);
    return *es;
}

namespace {
// Mouse wheel notches from SDL, gathered between frames (Input has no wheel of its own).
Vector2 g_wheel{};
bool g_watching = false;
int WatchWheel(void*, SDL_Event* e) {
    if (e->type == SDL_MOUSEWHEEL) {
        // SDL reports reversed values for a flipped wheel; the sign undoes that, so handlers get
        // one direction on all systems.
        float flip = e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        g_wheel = g_wheel + Vector2{e->wheel.x * flip, e->wheel.y * flip};
    }
    return 1;
}
void WatchSdlWheel(bool on) {
    // Before SDL video is up nothing is registered and g_watching stays false, so Update tries
    // again on later frames.
    if (on && !g_watching && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_AddEventWatch(WatchWheel, nullptr);
        g_watching = true;
    } else if (!on && g_watching) {
        SDL_DelEventWatch(WatchWheel, nullptr);
        g_watching = false;
    }
    // Notches gathered before the switch are dropped, so they cannot scroll anything later.
    g_wheel = {};
}
}  // namespace

// The first one made routes (claimed at once, so canvases built in the same batch share it); a
// duplicate stays idle.
EventSystem::EventSystem() {
    if (!s_current) s_current = this;
}

EventSystem::~EventSystem() {
    // Covers an instance destroyed without an OnDestroy call, which would leave s_current
    // dangling. A second call does nothing, as s_current is already cleared.
    OnDestroy();
}

void EventSystem::Awake() {
    if (s_current == this) Input::SetPointerOverUi(this);
}

void EventSystem::OnDestroy() {
    // A duplicate going away must not switch off the input of the active system.
    if (s_current != this) return;
    s_current = nullptr;
    Input::SetPointerOverUi(nullptr);
    WatchSdlWheel(false);
}

namespace {
// One enabled group with blocksRaycasts off, on the object or anywhere above it, lets the pointer
// through; a group further down cannot turn blocking back on.
bool BlocksRaycasts(const Graphic& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        for (CanvasGroup* cg : t->gameObject().GetComponents<CanvasGroup>())
            if (cg->enabled() && !cg->blocksRaycasts) return false;
    return true;
}
}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    // Positions may be stale after a resize or a change in the scene, so layout comes before the
    // hit tests.
    Canvas::ForceUpdateCanvases();
    std::vector<RaycastResult> hits;
    for (Canvas* canvas : Canvas::RootCanvases()) {
        VisitGraphics(*canvas, [&](Graphic& g, const Rect* clip) {
            if (!g.raycastTarget || (clip && !clip->Contains(screen))) return;
            RectTransform* rt = g.rectTransform();
            if (!rt || !rt->rect().Contains(rt->ScreenToLocal(screen)) || !BlocksRaycasts(g)) return;
            hits.push_back({&g, &g.gameObject()});
        });
    }
    // Graphics are visited in drawing order, back to front, so reversing puts the topmost hit
    // first. Callers rely on that and take front().
    std::reverse(hits.begin(), hits.end());
    return hits;
}

bool EventSystem::IsPointerOverUI(Vector2 screen) {
    return !RaycastAll(screen).empty();
}

bool EventSystem::IsPointerOverGameObject() const {
    return IsPointerOverUI(Input::pointerPosition());
}

void EventSystem::Update() {
    if (s_current != this || !readInput) return;
    if (!g_watching) WatchSdlWheel(true);  // the window may open after the scene
    Vector2 p = Input::pointerPosition();
    if (g_wheel.x != 0 || g_wheel.y != 0) {
        // Copied and cleared before the handlers run, so each notch is delivered once.
        Vector2 wheel = g_wheel;
        g_wheel = {};
        Scroll(p, wheel);
    }
    // Down, move, up: a press and release within one frame still makes a complete click. The move
    // before the release lets a drag reach its final position.
    if (Input::GetPointerDown()) PointerDown(p);
    if (Input::GetPointer() || Input::GetPointerUp()) PointerMove(p);
    if (Input::GetPointerUp()) PointerUp(p);
    // With no button involved, the move only refreshes the hover state.
    if (!Input::GetPointer() && !Input::GetPointerUp() && !Input::GetPointerDown()) PointerMove(p);
}

// Hovering covers the hit object and all its parents. Moving from a button's label to its icon
// exits the label and enters the icon, while the button stays in both chains and gets no event.
// Exits are sent before enters, and a null hit exits everything.
void EventSystem::UpdateHover(GameObject* hit) {
    std::vector<GameObject*> chain;
    for (GameObject* g = hit; g;
         g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
        chain.push_back(g);
    for (auto& r : m_entered)
        if (GameObject* g = r.Get(); g && std::find(chain.begin(), chain.end(), g) == chain.end())
            ExecuteEvents::Execute<IPointerExitHandler>(g, [&](auto& h) { h.OnPointerExit(m_data); });
    std::vector<Ref<GameObject>> now;
    for (GameObject* g : chain) {
        bool was = std::any_of(m_entered.begin(), m_entered.end(), [&](auto& r) { return r.Get() == g; });
        if (!was) ExecuteEvents::Execute<IPointerEnterHandler>(g, [&](auto& h) { h.OnPointerEnter(m_data); });
        now.emplace_back(g);
    }
    m_entered = std::move(now);
    m_data.hovered = hit;
}

void EventSystem::PointerDown(Vector2 position) {
    // A second press without a release finishes the first one at its last known position, so its
    // handlers still get their pointer up.
    if (m_held) PointerUp(m_data.position);
    auto hits = RaycastAll(position);
    GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject;
    m_data.delta = position - m_data.position;
    m_data.position = position;
    m_data.pressPosition = position;
    m_data.used = false;
    m_data.dragging = false;
    m_data.eligibleForClick = true;
    m_held = true;
    UpdateHover(hit);

    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
    // A press on something that cannot be selected clears the selection.
    if (selectable != m_selected.Get()) SetSelectedGameObject(selectable);

    GameObject* press = ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit);
    if (press)
        ExecuteEvents::Execute<IPointerDownHandler>(press, [&](auto& h) { h.OnPointerDown(m_data); });
    else
        press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // Holds the pointer down handler if there is one, otherwise the click handler, so an object
    // that handles only clicks can still be clicked.
    m_data.pointerPress = press;
    m_data.rawPointerPress = hit;
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    m_data.pointerDrag = drag;
    // The possible drag is announced at once; OnBeginDrag waits until the pointer has moved far
    // enough.
    if (drag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](auto& h) { h.OnInitializePotentialDrag(m_data); });
}

void EventSystem::PointerMove(Vector2 position) {
    m_data.delta = position - m_data.position;
    m_data.position = position;
    auto hits = RaycastAll(position);
    UpdateHover(hits.empty() ? nullptr : hits.front().gameObject);
    if (!m_held) return;
    GameObject* drag = m_data.pointerDrag.Get();
    if (!drag) return;
    if (!m_data.dragging) {
        Vector2 d = position - m_data.pressPosition;
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64
        // = 100 and starts the drag.
        if (d.x * d.x + d.y * d.y < pixelDragThreshold * pixelDragThreshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(m_data); });
        m_data.dragging = true;
        // A drag taken by another object (a scroll view under a button) cancels the press.
        if (GameObject* press = m_data.pointerPress.Get(); press && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(m_data); });
            m_data.pointerPress = nullptr;
            m_data.eligibleForClick = false;
        }
    }
    // Looked up again because the handlers above may have destroyed the object.
    if (GameObject* d = m_data.pointerDrag.Get())
        ExecuteEvents::Execute<IDragHandler>(d, [&](auto& h) { h.OnDrag(m_data); });
}

void EventSystem::PointerUp(Vector2 position) {
    if (!m_held) return;
    // Must run while m_held is still set, or the last step of the drag would be lost.
    if (position.x != m_data.position.x || position.y != m_data.position.y) PointerMove(position);
    // Cleared before the handlers run, so a PointerUp called from one of them returns at once.
    m_held = false;
    auto hits = RaycastAll(position);
    GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject;
    GameObject* press = m_data.pointerPress.Get();
    if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(m_data); });
    GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // A click needs the release over the same handler as the press. An object that handles both
    // the press and the drag stays eligible even after dragging.
    if (press && m_data.eligibleForClick && click == press)
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(m_data); });
    if (GameObject* drag = m_data.pointerDrag.Get(); drag && m_data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](auto& h) { h.OnEndDrag(m_data); });
    // Reset only after the handlers, which can still read the press and drag state, for instance
    // that a drag was under way.
    m_data.pointerPress = nullptr;
    m_data.rawPointerPress = nullptr;
    m_data.pointerDrag = nullptr;
    m_data.dragging = false;
    m_data.eligibleForClick = false;
    UpdateHover(hit);
}

void EventSystem::Scroll(Vector2 position, Vector2 delta) {
    auto hits = RaycastAll(position);
    GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject;
    GameObject* target = ExecuteEvents::GetEventHandler<IScrollHandler>(hit);
    if (!target) return;
    // Works on a copy, so the scroll delta does not linger in the data of later pointer events.
    PointerEventData e = m_data;
    e.position = position;
    e.scrollDelta = delta;
    ExecuteEvents::Execute<IScrollHandler>(target, [&](auto& h) { h.OnScroll(e); });
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = m_selected.Get();
    if (old == go) return;
    // Stored before the handlers run, so they already see the new selection, and selecting the
    // same object again from inside one ends at the check above.
    m_selected = go;
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](auto& h) { h.OnDeselect(); });
    if (go) ExecuteEvents::Execute<ISelectHandler>(go, [](auto& h) { h.OnSelect(); });
}

}  // namespace engine
