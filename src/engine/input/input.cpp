#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/time.h"

namespace engine {

namespace {
bool Has(const std::vector<KeyCode>& v, KeyCode k) {
    return std::find(v.begin(), v.end(), k) != v.end();
}
void Erase(std::vector<KeyCode>& v, KeyCode k) {
    v.erase(std::remove(v.begin(), v.end(), k), v.end());
}
}  // namespace

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) return {};
    return s.touches[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(KeyCode k) {
    return Has(s.keysDown, k);
}
bool Input::GetKey(KeyCode k) {
    return Has(s.keysHeld, k);
}
bool Input::GetKeyUp(KeyCode k) {
    return Has(s.keysUp, k);
}

bool Input::IsPointerOverUI() {
    return s_overUi ? s_overUi->IsOverUi(s.position) : false;
}

uint64_t Input::AttachTo(Application& app) {
    // Attached twice (by the window's host and by a test), the second call in a frame must not end the
    // transitions the first one just began.
    return app.onInput.Subscribe([] {
        if (Time::frameCount() == s_attachedFrame) return;
        s_attachedFrame = Time::frameCount();
        BeginFrame();
    });
}

void Input::Reset() {
    s = detail::InputState{};
    s_attachedFrame = -1;
    s_queue.clear();
}

// Applies one event; false when it must wait for the next frame because this frame already saw the
// opposite transition of the same pointer or key.
bool Input::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    auto finger = std::find_if(s.fingers.begin(), s.fingers.end(),
                               [&](const detail::InputFinger& f) { return f.id == e.pointerId; });
    switch (e.kind) {
        case K::PointerDown: {
            if (finger != s.fingers.end()) {
                if (finger->phase != TouchPhase::Ended && finger->phase != TouchPhase::Canceled) return true;
                return false;  // it went up this frame; press again next frame
            }
            s.fingers.push_back({e.pointerId, e.position, Vector2{}, TouchPhase::Began});
            if (s.primaryId < 0) {
                s.primaryId = e.pointerId;
                s.down = true;
                s.held = true;
                s.delta = s.delta + (e.position - s.position);
                s.position = e.position;
            }
            return true;
        }
        case K::PointerMove: {
            if (finger != s.fingers.end()) {
                if (finger->phase == TouchPhase::Ended || finger->phase == TouchPhase::Canceled) return false;
                finger->delta = finger->delta + (e.position - finger->position);
                finger->position = e.position;
                if (finger->phase == TouchPhase::Stationary) finger->phase = TouchPhase::Moved;
            }
            // The mouse moves the pointer even without a button held (hover).
            if (e.pointerId == s.primaryId || (s.primaryId < 0 && e.pointerId == 0)) {
                s.delta = s.delta + (e.position - s.position);
                s.position = e.position;
            }
            return true;
        }
        case K::PointerUp:
        case K::PointerCancel: {
            if (finger == s.fingers.end()) return true;            // an up without a down: nothing to end
            if (finger->phase == TouchPhase::Began) return false;  // went down this frame; end it next frame
            if (finger->phase == TouchPhase::Ended || finger->phase == TouchPhase::Canceled) return true;
            finger->delta = finger->delta + (e.position - finger->position);
            finger->position = e.position;
            finger->phase = e.kind == K::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
            if (e.pointerId == s.primaryId) {
                s.up = true;
                s.held = false;
                s.delta = s.delta + (e.position - s.position);
                s.position = e.position;
            }
            return true;
        }
        case K::KeyDown:
            if (Has(s.keysUp, e.key)) return false;
            if (!Has(s.keysHeld, e.key)) {
                s.keysHeld.push_back(e.key);
                s.keysDown.push_back(e.key);
            }
            return true;
        case K::KeyUp:
            if (!Has(s.keysHeld, e.key)) return true;
            if (Has(s.keysDown, e.key)) return false;
            Erase(s.keysHeld, e.key);
            s.keysUp.push_back(e.key);
            return true;
        case K::Text:
            s.text += e.text;
            return true;
        case K::Scroll:
            s.scroll = s.scroll + e.position;
            return true;
    }
    return true;
}

void Input::BeginFrame() {
    // Last frame's transitions end; ended fingers leave.
    s.down = s.up = false;
    s.delta = {};
    s.keysDown.clear();
    s.keysUp.clear();
    s.text.clear();
    s.scroll = {};
    bool primaryEnded = false;
    s.fingers.erase(std::remove_if(s.fingers.begin(), s.fingers.end(),
                                   [&](const detail::InputFinger& f) {
                                       bool gone =
                                           f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled;
                                       if (gone && f.id == s.primaryId) primaryEnded = true;
                                       return gone;
                                   }),
                    s.fingers.end());
    if (primaryEnded) s.primaryId = -1;
    for (detail::InputFinger& f : s.fingers) {
        f.phase = TouchPhase::Stationary;
        f.delta = {};
    }

    size_t used = 0;
    while (used < s_queue.size() && Apply(s_queue[used])) ++used;
    s_queue.erase(s_queue.begin(), s_queue.begin() + static_cast<std::ptrdiff_t>(used));

    // A finger that remains after the primary one lifted does not become primary mid-gesture: the next
    // press starts a new primary pointer.
    s.touches.clear();
    auto add = [&](const detail::InputFinger& f) {
        s.touches.push_back({f.id, f.position, f.delta, f.phase});
    };
    for (const detail::InputFinger& f : s.fingers)
        if (f.id == s.primaryId) add(f);
    for (const detail::InputFinger& f : s.fingers)
        if (f.id != s.primaryId) add(f);
}

}  // namespace engine
