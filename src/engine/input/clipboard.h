// The system clipboard, for the few texts the game hands to other programs.
#pragma once

#include <string>

namespace engine {

// Puts text on the clipboard; false when there is no window system to hold it.
bool CopyToClipboard(const std::string& text);

}  // namespace engine
