// The device's language by its English name ("Korean", "English", ...), read from the locale
// environment (LC_ALL, then LC_MESSAGES, then LANG), as a phone reports its system language.
#pragma once

#include <string>

namespace engine {

// "Unknown" when no locale is set or its language is not one the game knows by name.
std::string SystemLanguage();

}  // namespace engine
