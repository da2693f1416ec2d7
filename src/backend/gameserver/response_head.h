// An HTTP/1.x response head written straight into the connection's output buffer: one reused string
// per connection instead of a field container and a serializer per answer.
#pragma once

#include <boost/beast/http/status.hpp>
#include <charconv>
#include <string>
#include <string_view>

namespace backend {

class ResponseHead {
public:
    // Starts out over with the status line; version is 10 or 11, as the request's.
    ResponseHead(std::string& out, int status, unsigned version) : m_out(out), m_version(version) {
        m_out.clear();
        m_out += version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
        Number(static_cast<size_t>(status));
        m_out += ' ';
        const auto reason =
            boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(status));
        m_out.append(reason.data(), reason.size());
        m_out += "\r\n";
    }

    // Names and values are the server's own constants, never request text.
    void Field(std::string_view name, std::string_view value) {
        m_out += name;
        m_out += ": ";
        m_out += value;
        m_out += "\r\n";
    }

    // The length and the connection's fate close the head; the body follows.
    void End(size_t length, bool keepAlive) {
        if (m_version == 10 && keepAlive) Field("Connection", "keep-alive");
        if (m_version != 10 && !keepAlive) Field("Connection", "close");
        m_out += "Content-Length: ";
        Number(length);
        m_out += "\r\n\r\n";
    }

private:
    void Number(size_t v) {
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        m_out.append(digits, end);
    }

    std::string& m_out;
    unsigned m_version;
};

}  // namespace backend
