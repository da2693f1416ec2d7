// Pointer, touches and keys as the game reads them once per frame.
//
// The mouse is the first touch; SDL touch events work too. Positions are screen pixels with (0, 0) at
// the bottom left, y up. Events arrive between frames (from SDL, or injected by tests) and take effect
// when the next frame begins (Input::BeginFrame, on the application's input hook). A press and release
// that both arrive between two frames are spread over two frames, so a quick tap is never lost: the
// pointer reads "went down" in one frame and "went up" in the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Application;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow
};

struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp, Text, Scroll };
    Kind kind = Kind::PointerMove;
    int pointerId = 0;  // 0 = mouse, others = fingers
    Vector2 position;   // for Scroll: the wheel's steps, y up
    KeyCode key = KeyCode::None;
    std::string text;
};

namespace detail {
struct InputFinger {
    int id;
    Vector2 position;
    Vector2 delta;
    TouchPhase phase;
};
struct InputState {
    bool down = false, held = false, up = false;
    Vector2 position, delta;
    int primaryId = -1;
    std::vector<InputFinger> fingers;  // live fingers plus those that ended this frame
    std::vector<Touch> touches;
    std::vector<KeyCode> keysHeld, keysDown, keysUp;
    std::string text;
    Vector2 scroll;
};
}  // namespace detail

// The UI layer's answer to whether a screen point is over an on-screen control.
class PointerOverUi {
public:
    virtual ~PointerOverUi() = default;
    virtual bool IsOverUi(Vector2 screen) = 0;
};

class Input {
public:
    // The primary pointer (the mouse, or the first finger down).
    static bool GetPointerDown() { return s.down; }
    static bool GetPointer() { return s.held; }
    static bool GetPointerUp() { return s.up; }
    static Vector2 pointerPosition() { return s.position; }
    static Vector2 pointerDelta() { return s.delta; }

    // The same under the names game code of this kind is written with; only button 0 exists.
    static bool GetMouseButtonDown(int button) { return button == 0 && s.down; }
    static bool GetMouseButton(int button) { return button == 0 && s.held; }
    static bool GetMouseButtonUp(int button) { return button == 0 && s.up; }
    static Vector3 mousePosition() { return {s.position.x, s.position.y, 0}; }

    // Touches of this frame, including those that ended in it; the primary pointer is first.
    static int touchCount() { return static_cast<int>(s.touches.size()); }
    static Touch GetTouch(int index);

    static bool GetKeyDown(KeyCode k);
    static bool GetKey(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    // The device's back key (Escape on the desktop) went up this frame.
    static bool GetBackKeyUp() { return GetKeyUp(KeyCode::Escape); }
    // Text typed this frame.
    static const std::string& inputString() { return s.text; }
    // Mouse wheel steps this frame (y up, away from the user), for scroll views on the desktop.
    static Vector2 mouseScrollDelta() { return s.scroll; }

    // Whether the primary pointer is over an on-screen control; the UI layer registers the answer
    // (nullptr: no UI, never over it).
    static bool IsPointerOverUI();
    static void SetPointerOverUi(PointerOverUi* ui) { s_overUi = ui; }

    // Feeding.
    static void Push(const InputEvent& e) { s_queue.push_back(e); }
    static void InjectPointer(InputEvent::Kind kind, Vector2 p, int id = 0) {
        InputEvent e;
        e.kind = kind;
        e.pointerId = id;
        e.position = p;
        Push(e);
    }
    static void InjectPointerDown(Vector2 p, int id = 0) {
        InjectPointer(InputEvent::Kind::PointerDown, p, id);
    }
    static void InjectPointerMove(Vector2 p, int id = 0) {
        InjectPointer(InputEvent::Kind::PointerMove, p, id);
    }
    static void InjectPointerUp(Vector2 p, int id = 0) { InjectPointer(InputEvent::Kind::PointerUp, p, id); }
    static void InjectKey(KeyCode k, bool down) {
        InputEvent e;
        e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        e.key = k;
        Push(e);
    }
    // Applies the queued events to this frame's state; called once at the start of every frame.
    static void BeginFrame();
    // Calls BeginFrame at the start of each of the application's frames (headless tests and tools; the
    // window's host does this itself). Returns the subscription on app.onInput.
    static uint64_t AttachTo(Application& app);
    // Forgets every pointer, key and queued event (between tests, when a new application starts).
    static void Reset();

private:
    static bool Apply(const InputEvent& e);
    static inline detail::InputState s;
    static inline std::vector<InputEvent> s_queue;
    static inline PointerOverUi* s_overUi = nullptr;
    static inline int64_t s_attachedFrame = -1;  // the frame the attached hook last began
};

}  // namespace engine
