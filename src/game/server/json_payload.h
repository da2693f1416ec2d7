// The packed-JSON text codec of stored records: compact JSON text -> UTF-16 little-endian -> raw
// DEFLATE -> standard Base64. Records opt in with ToJson/FromJson overloads found by lookup:
//
//   std::string text = EncodeJson(m_login);
//   std::optional<LoginInfo> back = DecodeJson<LoginInfo>(text);   // nullopt when it does not decode
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

using PayloadJson = nlohmann::ordered_json;

std::string EncodeJsonText(const PayloadJson& json);
// nullopt unless the text is Base64 of a raw DEFLATE stream of UTF-16 little-endian JSON.
std::optional<PayloadJson> DecodeJsonText(std::string_view text);

template <class T>
std::string EncodeJson(const T& record) {
    return EncodeJsonText(ToJson(record));
}

// A fresh record filled from the members of the same names; missing members keep their initial values.
// nullopt when the text does not decode or is not a JSON object.
template <class T>
std::optional<T> DecodeJson(std::string_view text) {
    auto json = DecodeJsonText(text);
    if (!json || !json->is_object()) return std::nullopt;
    T record{};
    FromJson(*json, record);
    return record;
}
