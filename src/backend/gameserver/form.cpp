/*
 * Turns a posted body into decoded name and value pairs and reads numbers out of them. Parse drops
 * trailing line breaks, splits at '&' and then at the first '=', and decodes the halves only
 * afterwards, so an escaped '&' or '=' stays data. The typed getters fetch the text with Find and
 * hand it to the strict number parsers, so a missing field and a malformed one both come back as
 * nullopt.
 */
#include "backend/gameserver/form.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace backend {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must be there: for "%4" i is 0 and the size is 2, so 0 + 2 >= 2 refuses
            // it.
            if (i + 2 >= in.size()) return std::nullopt;
            int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%41" gives 4 * 16 + 1 = 65, an 'A'. Bytes above 127 go through as they are; UTF-8
            // is not checked here.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::optional<Form> Form::Parse(std::string_view body, size_t maxFields) {
    Form form;
    while (!body.empty() && (body.back() == '\r' || body.back() == '\n')) body.remove_suffix(1);
    if (body.empty()) return form;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) {
            if (end == body.size()) break;
            continue;  // "a=1&&b=2": tolerate empty pairs
        }
        size_t eq = pair.find('=');
        auto name = Decode(pair.substr(0, eq));
        auto value =
            eq == std::string_view::npos ? std::optional<std::string>("") : Decode(pair.substr(eq + 1));
        if (!name || !value || name->empty()) return std::nullopt;
        // Names are compared after decoding, so "%61=1&a=2" is a repeat too.
        if (form.Find(*name)) return std::nullopt;
        if (form.m_fields.size() >= maxFields) return std::nullopt;
        form.m_fields.emplace_back(std::move(*name), std::move(*value));
        if (end == body.size()) break;
    }
    return form;
}

// The pointer leads into m_fields, so it must not outlive the form.
const std::string* Form::Find(std::string_view name) const {
    for (const auto& [n, v] : m_fields)
        if (n == name) return &v;
    return nullptr;
}

std::optional<int64_t> ParseInt(std::string_view text) {
    // 20 characters just fit the lowest int64_t: a minus sign and 19 digits.
    if (text.empty() || text.size() > 20) return std::nullopt;
    if (text[0] == '+') return std::nullopt;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> ParseReal(std::string_view text) {
    if (text.empty() || text.size() > 64) return std::nullopt;
    std::string s(text);
    // Keeps out what strtod would otherwise accept: leading blanks, hexadecimal, "inf" and "nan".
    if (s.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int64_t> Form::Int(std::string_view name) const {
    const std::string* v = Find(name);
    return v ? ParseInt(*v) : std::nullopt;
}

std::optional<double> Form::Real(std::string_view name) const {
    const std::string* v = Find(name);
    return v ? ParseReal(*v) : std::nullopt;
}

}  // namespace backend
