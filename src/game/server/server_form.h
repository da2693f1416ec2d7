// The ordered form of one server request, sent as an application/x-www-form-urlencoded UTF-8 body.
// Integers go as decimal text, the one float in the shortest general form with "." as the point.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ServerForm {
public:
    ServerForm& AddField(std::string name, std::string value);
    ServerForm& AddField(std::string name, const char* value) {
        return AddField(std::move(name), std::string(value));
    }
    template <std::integral T>
    requires(!std::same_as<T, bool>) ServerForm& AddField(std::string name, T value) {
        return AddInteger(std::move(name), static_cast<int64_t>(value));
    }
    ServerForm& AddField(std::string name, float value);

    std::string Encode() const;
    const std::vector<std::pair<std::string, std::string>>& fields() const { return m_fields; }
    // The value of a field, or nullptr.
    const std::string* Find(std::string_view name) const;

    // "1.5", "0.1", "2", "-0.25"; not-a-number and infinities go as "0" (no reader takes them).
    static std::string FormatFloat(float value);

private:
    ServerForm& AddInteger(std::string name, int64_t value);
    std::vector<std::pair<std::string, std::string>> m_fields;
};
