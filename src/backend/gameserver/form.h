// application/x-www-form-urlencoded bodies, as the game client posts them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

class Form {
public:
    // nullopt for a body that is not a well-formed form: a bad percent escape, an empty name, more than
    // maxFields fields, or the same name twice (which would leave it open which value counts).
    static std::optional<Form> Parse(std::string_view body, size_t maxFields = 32);

    const std::string* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    // Decimal integers only: optional minus sign, digits, no blanks; nullopt when missing or malformed.
    std::optional<int64_t> Int(std::string_view name) const;
    std::optional<double> Real(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& fields() const { return m_fields; }

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

std::optional<int64_t> ParseInt(std::string_view text);
std::optional<double> ParseReal(std::string_view text);

}  // namespace backend
