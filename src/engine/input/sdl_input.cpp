/*
 * Translates one SDL event at a time into an InputEvent and pushes it on Input's queue, where it
 * waits for the next BeginFrame. HandleSdlInputEvent chooses the kind, and the helpers above it
 * supply the key, the finger id or the position. Nothing is remembered between calls, so the
 * window and drawable sizes come in with each event.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include "engine/input/input.h"

namespace engine {

namespace {

// The system back key shares Escape, so GetBackKeyUp answers for both. A key without an entry
// becomes None, which the handler turns into false.
KeyCode MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        default:
            return KeyCode::None;
    }
}

// Scales points to pixels and flips y. With an 800x600 window and a 1600x1200 drawable, (400, 600)
// becomes (800, 0). The lower bound of 1 prevents a division by zero for an empty window.
Vector2 FromWindow(int x, int y, const SdlInputScale& s) {
    float sx = static_cast<float>(s.drawableWidth) / std::max(1, s.windowWidth);
    float sy = static_cast<float>(s.drawableHeight) / std::max(1, s.windowHeight);
    return {x * sx, s.drawableHeight - y * sy};
}

// SDL gives finger positions as fractions of the window, so only the drawable size matters: (0.5,
// 0.25) on 1600x1200 becomes (800, 900).
Vector2 FromNormalized(float x, float y, const SdlInputScale& s) {
    return {x * s.drawableWidth, (1.0f - y) * s.drawableHeight};
}

// Finger ids share the pointer id space with the mouse (0); keep them apart.
int FingerId(SDL_FingerID id) {
    // The result lies between 1 and 0x40000000: it fits an int and is never negative, which Input
    // needs because a negative primaryId means no pointer.
    return 1 + static_cast<int>(id & 0x3fffffff);
}

}  // namespace

bool HandleSdlInputEvent(const SDL_Event& e, const SdlInputScale& scale) {
    using K = InputEvent::Kind;
    InputEvent out;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches come through the finger events; SDL's mouse copies of them would double them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            out.kind = e.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp;
            out.position = FromWindow(e.button.x, e.button.y, scale);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            out.kind = K::PointerMove;
            out.position = FromWindow(e.motion.x, e.motion.y, scale);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            out.kind = e.type == SDL_FINGERDOWN ? K::PointerDown
                       : e.type == SDL_FINGERUP ? K::PointerUp
                                                : K::PointerMove;
            out.pointerId = FingerId(e.tfinger.fingerId);
            out.position = FromNormalized(e.tfinger.x, e.tfinger.y, scale);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat counts as handled but is not queued, since Input tracks held keys
            // itself.
            if (e.key.repeat) return true;
            out.key = MapKey(e.key.keysym.sym);
            if (out.key == KeyCode::None) return false;
            out.kind = e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            // In flipped mode SDL reports both axes with the opposite sign; this undoes it.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            out.kind = K::Scroll;
            out.position = {static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip};
            break;
        }
        case SDL_TEXTINPUT:
            out.kind = K::Text;
            out.text = e.text.text;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Buttons released outside the window never report; do not leave the pointer stuck down.
                InputEvent cancel;
                // pointerId stays 0, so this ends a mouse press and leaves the fingers alone.
                // Input ignores it when the mouse is not down.
                cancel.kind = K::PointerCancel;
                Input::Push(cancel);
                return true;
            }
            return false;
        default:
            return false;
    }
    Input::Push(out);
    return true;
}

}  // namespace engine
