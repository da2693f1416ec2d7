#pragma once

#include <charconv>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "backend/gameserver/game_api.h"

namespace backend {

// Members keep the order they are written in: the client reads some replies by position.
using Json = nlohmann::ordered_json;

inline std::string Dump(const Json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

inline Reply Answer(const Json& j) {
    return JsonReply(Dump(j));
}

// An object's members written straight into a string, for the replies asked for most: the same text
// Dump gives for the same members in the same order, without building the tree first.
class JsonMembers {
public:
    explicit JsonMembers(std::string& out) : m_out(out) {}
    void Int(std::string_view name, int64_t v) {
        Name(name);
        char digits[24];
        m_out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    }
    void Text(std::string_view name, const std::string& v) {
        Name(name);
        for (char c : v) {
            if (c < 0x20 || c > 0x7e) {
                // Anything past plain printable ASCII is escaped, or mended, exactly as the library does.
                m_out += Dump(Json(v));
                return;
            }
        }
        m_out += '"';
        for (char c : v) {
            if (c == '"' || c == '\\') m_out += '\\';
            m_out += c;
        }
        m_out += '"';
    }
    void Real(std::string_view name, double v) {
        Name(name);
        m_out += Dump(Json(v));  // the library's own shortest form, "1.0" for a whole number
    }
    void Raw(std::string_view name, std::string_view json) {
        Name(name);
        m_out += json;
    }

private:
    void Name(std::string_view name) {
        if (!m_first) m_out += ',';
        m_first = false;
        m_out += '"';
        m_out += name;
        m_out += "\":";
    }
    std::string& m_out;
    bool m_first = true;
};

}  // namespace backend
