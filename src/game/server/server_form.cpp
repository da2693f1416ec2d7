/*
 * Collects the fields of a request in order and joins them into one body string. The overloads
 * here turn their value into text and end in the string AddField, which appends without looking
 * for an earlier field of that name.
 */
#include "game/server/server_form.h"

#include <charconv>
#include <cmath>

#include "engine/http/url_encode.h"

ServerForm& ServerForm::AddField(std::string name, std::string value) {
    m_fields.emplace_back(std::move(name), std::move(value));
    return *this;
}

ServerForm& ServerForm::AddInteger(std::string name, int64_t value) {
    return AddField(std::move(name), std::to_string(value));
}

ServerForm& ServerForm::AddField(std::string name, float value) {
    return AddField(std::move(name), FormatFloat(value));
}

std::string ServerForm::FormatFloat(float value) {
    if (!std::isfinite(value)) return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

std::string ServerForm::Encode() const {
    std::string out;
    for (const auto& [name, value] : m_fields) {
        // Every field writes at least "=", so out is empty only before the first one.
        if (!out.empty()) out.push_back('&');
        out += engine::UrlEncode(name);
        out.push_back('=');
        out += engine::UrlEncode(value);
    }
    return out;
}

const std::string* ServerForm::Find(std::string_view name) const {
    // With duplicate names the first match wins, though Encode sends them all. The pointer is good
    // only until the next AddField, which may move the storage.
    for (const auto& [n, v] : m_fields)
        if (n == name) return &v;
    return nullptr;
}
