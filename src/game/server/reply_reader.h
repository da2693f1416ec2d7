// Reading the game server's replies. A JSON reply is read value by value under fixed rules:
//   Number()  a JSON number written without a decimal point, as a 64-bit integer; anything else 0
//   Float()   any JSON number, as a float; anything else 0
//   Text()    a JSON string (escapes decoded); anything else ""
//   TextInt() a JSON string holding a decimal 32-bit integer; anything else (a JSON number too) 0
// Members of arrays, and of objects where the order matters, are read by position with At(i);
// Has(name) is true when the object has the member, whatever its value. A missing value reads as
// absent all the way down, so chains like reply.At(0).At(0)["chip"] never fail.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

class ReplyValue {
public:
    using Json = nlohmann::ordered_json;

    ReplyValue() = default;
    explicit ReplyValue(const Json* json) : m_json(json) {}

    bool Exists() const { return m_json != nullptr; }
    bool Has(std::string_view name) const;
    ReplyValue operator[](std::string_view name) const;
    ReplyValue At(size_t index) const;
    // Members of an object or elements of an array; 0 for anything else.
    size_t Size() const;
    bool IsEmpty() const { return Size() == 0; }

    // A JSON number without a decimal point (what Number() reads as itself).
    bool IsInteger() const;
    int64_t Number() const;
    float Float() const;
    std::string Text() const;
    int32_t TextInt() const;

private:
    const Json* m_json = nullptr;
};

// A parsed JSON reply; owns the document its values point into.
class Reply {
public:
    // nullopt when the body is not JSON at all.
    static std::optional<Reply> Parse(std::string_view body);
    ReplyValue Root() const { return ReplyValue(m_doc.get()); }

private:
    std::shared_ptr<const ReplyValue::Json> m_doc;
};

// The plain-integer replies (version and server checks): the decimal text of one integer, blanks
// around it allowed; nullopt for anything else.
std::optional<int64_t> ParsePlainInteger(std::string_view body);
