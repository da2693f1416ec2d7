// Turns SDL events into input events: the left mouse button as the primary pointer, fingers as touches,
// keys, typed text. Window coordinates (top left, points) become screen pixels (bottom left).
#pragma once

union SDL_Event;

namespace engine {

struct SdlInputScale {
    int windowWidth = 1, windowHeight = 1;      // points, as mouse events report them
    int drawableWidth = 1, drawableHeight = 1;  // pixels
};

// Queues what the event means for Input; returns true when the event was an input event.
bool HandleSdlInputEvent(const SDL_Event& event, const SdlInputScale& scale);

}  // namespace engine
