#include "engine/input/clipboard.h"

#include <SDL.h>

namespace engine {

bool CopyToClipboard(const std::string& text) {
    // SDL keeps the clipboard through its video subsystem; without a window there is none.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace engine
