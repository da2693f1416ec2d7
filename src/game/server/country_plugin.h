// Where the device's country comes from. On the desktop it is the territory of the user's locale
// (LC_ALL, then LC_MESSAGES, then LANG: "ko_KR.UTF-8" gives "kr"); "us" when there is none. Another
// platform (or a test) installs its own source.
#pragma once

#include <string>
#include <string_view>
#include <utility>

// A platform's own country service.
class CountrySource {
public:
    virtual ~CountrySource() = default;
    // Lower-case two-letter code; "" when it does not know.
    virtual std::string Code() = 0;
};

// One country whatever the device says (tests and tools).
class FixedCountry : public CountrySource {
public:
    explicit FixedCountry(std::string code) : m_code(std::move(code)) {}
    std::string Code() override { return m_code; }

private:
    std::string m_code;
};

class CountryPlugin {
public:
    // Lower-case two-letter code.
    static std::string GetcountryCode();
    // Asked instead of the locale when set.
    static inline CountrySource* source = nullptr;

    // "ko_KR.UTF-8@x" -> "kr"; "" when the locale names no two-letter territory ("C", "POSIX", "en").
    static std::string FromLocale(std::string_view locale);
};
