/*
 * Reads server replies without throwing. Reply::Parse builds the document and keeps it alive,
 * while each ReplyValue is only a pointer into it, null for a missing value. Every lookup and read
 * tests that pointer and the JSON type first, so a wrong shape ends in a default.
 */
#include "game/server/reply_reader.h"

#include <charconv>
#include <limits>

namespace {

std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

template <class T>
std::optional<T> ParseDecimal(std::string_view s) {
    s = TrimBlanks(s);
    // from_chars accepts a minus sign but no plus, so the plus is dropped here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up: "12x" stops at the x and is refused, as is a number too
    // large for T.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

bool ReplyValue::Has(std::string_view name) const {
    return m_json && m_json->is_object() && m_json->find(name) != m_json->end();
}

ReplyValue ReplyValue::operator[](std::string_view name) const {
    if (!m_json || !m_json->is_object()) return {};
    auto it = m_json->find(name);
    return it == m_json->end() ? ReplyValue() : ReplyValue(&*it);
}

ReplyValue ReplyValue::At(size_t index) const {
    // Size() is 0 for plain values, so they leave here and the code below sees only arrays and
    // objects.
    if (!m_json || index >= Size()) return {};
    if (m_json->is_array()) return ReplyValue(&(*m_json)[index]);
    // Objects have no access by index, so this steps from the first member; ordered_json keeps
    // them in reply order.
    auto it = m_json->begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    return ReplyValue(&*it);
}

size_t ReplyValue::Size() const {
    return m_json && (m_json->is_object() || m_json->is_array()) ? m_json->size() : 0;
}

bool ReplyValue::IsInteger() const {
    if (!m_json || !m_json->is_number_integer()) return false;
    // The library counts unsigned numbers as integers too, so those above the int64_t maximum are
    // ruled out separately, matching Number().
    return !m_json->is_number_unsigned() ||
           m_json->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
}

int64_t ReplyValue::Number() const {
    if (!m_json) return 0;
    if (m_json->is_number_unsigned()) {
        auto v = m_json->get<uint64_t>();
        return v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? 0 : static_cast<int64_t>(v);
    }
    return m_json->is_number_integer() ? m_json->get<int64_t>() : 0;
}

float ReplyValue::Float() const {
    return m_json && m_json->is_number() ? m_json->get<float>() : 0.0f;
}

std::string ReplyValue::Text() const {
    return m_json && m_json->is_string() ? m_json->get<std::string>() : "";
}

int32_t ReplyValue::TextInt() const {
    if (!m_json || !m_json->is_string()) return 0;
    return ParseDecimal<int32_t>(m_json->get_ref<const std::string&>()).value_or(0);
}

std::optional<Reply> Reply::Parse(std::string_view body) {
    // With exceptions off, a syntax error yields a discarded value, which is tested below.
    auto doc = std::make_shared<ReplyValue::Json>(ReplyValue::Json::parse(body.begin(), body.end(), nullptr,
                                                                          /*allow_exceptions=*/false,
                                                                          /*ignore_comments=*/true));
    if (doc->is_discarded()) return std::nullopt;
    Reply r;
    // Copies of a Reply share the document, so values stay valid until the last copy is gone.
    r.m_doc = std::move(doc);
    return r;
}

std::optional<int64_t> ParsePlainInteger(std::string_view body) {
    return ParseDecimal<int64_t>(body);
}
