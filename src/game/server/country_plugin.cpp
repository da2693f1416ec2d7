/*
 * Finds the country by asking the installed source first and the locale variables otherwise, with
 * "us" standing in whenever the one that was asked yields nothing.
 */
#include "game/server/country_plugin.h"

#include <cstdlib>

std::string CountryPlugin::FromLocale(std::string_view locale) {
    const size_t sep = locale.find('_');
    if (sep == std::string_view::npos) return "";
    std::string_view rest = locale.substr(sep + 1);
    // Cuts the encoding and the modifier: "KR.UTF-8@x" becomes "KR". With neither present,
    // find_first_of gives npos and substr keeps the whole rest.
    rest = rest.substr(0, rest.find_first_of(".@"));
    if (rest.size() != 2) return "";
    std::string code;
    for (char c : rest) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return "";
        code.push_back(c);
    }
    return code;
}

std::string CountryPlugin::GetcountryCode() {
    if (source) {
        std::string code = source->Code();
        return code.empty() ? "us" : code;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        // The first variable that is set decides, as for the language.
        std::string code = FromLocale(v);
        return code.empty() ? "us" : code;
    }
    return "us";
}
