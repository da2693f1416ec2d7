/*
 * Maps the process's locale settings to an English language name. The first variable that is set
 * and not empty decides alone, even if its language turns out to be unknown.
 */
#include "engine/core/system_language.h"

#include <cstdlib>
#include <string_view>

namespace engine {

std::string SystemLanguage() {
    std::string_view locale;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    if (locale.empty()) return "Unknown";
    if (locale == "C" || locale.starts_with("C.") || locale == "POSIX") return "English";
    // Cuts territory, encoding and modifier: "ko_KR.UTF-8" becomes "ko". Without a separator the
    // search returns npos and the whole string is kept.
    std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
    static constexpr std::pair<std::string_view, const char*> kNames[] = {
        {"ko", "Korean"},     {"en", "English"}, {"ja", "Japanese"},   {"zh", "Chinese"}, {"de", "German"},
        {"fr", "French"},     {"es", "Spanish"}, {"pt", "Portuguese"}, {"it", "Italian"}, {"ru", "Russian"},
        {"vi", "Vietnamese"}, {"th", "Thai"},    {"id", "Indonesian"},
    };
    for (auto [c, name] : kNames)
        if (code == c) return name;
    return "Unknown";
}

}  // namespace engine
