// Where the device's country comes from. On the desktop it is the territory of the user's locale
// (LC_ALL, then LC_MESSAGES, then LANG: "ko_KR.UTF-8" gives "kr"); "us" when there is none. Another
// platform (or a test) installs its own source.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class CountryPlugin {
public:
    // Lower-case two-letter code.
    static std::string GetcountryCode();
    static inline std::function<std::string()> source;

    // "ko_KR.UTF-8@x" -> "kr"; "" when the locale names no two-letter territory ("C", "POSIX", "en").
    static std::string FromLocale(std::string_view locale);
};
