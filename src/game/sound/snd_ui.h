// Moved to the game's core module; this name stays for the code that still includes it.
#pragma once

#include "game/core/snd_ui.h"
