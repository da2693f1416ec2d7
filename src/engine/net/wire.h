#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

// Little-endian writer for protocol messages. Appends to the caller's buffer, whose memory then serves
// message after message.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : m_out(&out) {}
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    void U8(uint8_t v) { m_out->push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    // Length-prefixed (u16); callers keep within the protocol limits.
    void Str(std::string_view s);
    void Bytes(std::span<const uint8_t> b);

private:
    std::vector<uint8_t>* m_out;
};

// Bounds-checked little-endian reader. The first failure sticks: later reads fail too and
// Error() names the first problem, so decoders can read a whole message and check once.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : m_data(data) {}

    bool U8(uint8_t& v);
    bool U16(uint16_t& v);
    bool U32(uint32_t& v);
    bool I32(int32_t& v);
    bool F32(float& v);
    bool Bool(bool& v);
    // Into the caller's string or vector, whose memory serves again when it is large enough.
    bool Str(std::string& s, size_t maxLen, const char* what);
    bool Bytes(std::vector<uint8_t>& b, size_t maxLen, const char* what);

    bool Fail(std::string reason);
    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    size_t Remaining() const { return m_data.size() - m_pos; }
    bool ExpectEnd();

private:
    bool Take(size_t n, const uint8_t*& p);

    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
    std::string m_error;
};

}  // namespace engine::net
