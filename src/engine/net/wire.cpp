/*
 * Turns numbers, strings and byte blocks into little-endian bytes and back again. Values are split
 * and joined by shifts, so the layout is the same whatever the host's byte order, and a float
 * travels as the bits of a 32-bit integer. On the reading side the wider reads are built on the
 * narrower ones, and all of them end in Take, which alone moves the read position.
 */
#include "engine/net/wire.h"

#include <cstring>

namespace engine::net {

void ByteWriter::U16(uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    m_out->insert(m_out->end(), b, b + 2);
}

void ByteWriter::U32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    m_out->insert(m_out->end(), b, b + 4);
}

void ByteWriter::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
}

void ByteWriter::Str(std::string_view s) {
    U16(static_cast<uint16_t>(s.size()));
    m_out->insert(m_out->end(), s.begin(), s.end());
}

void ByteWriter::Bytes(std::span<const uint8_t> b) {
    U16(static_cast<uint16_t>(b.size()));
    m_out->insert(m_out->end(), b.begin(), b.end());
}

bool ByteReader::Fail(std::string reason) {
    // An empty m_error is what Ok() takes for success, so a reason must have text.
    if (m_error.empty()) m_error = std::move(reason);
    return false;
}

bool ByteReader::Take(size_t n, const uint8_t*& p) {
    if (!Ok()) return false;
    // Checked before the position moves, so a failed read consumes nothing. A length of 0 passes
    // even at the end of the data.
    if (Remaining() < n) return Fail("message ends early");
    p = m_data.data() + m_pos;
    m_pos += n;
    return true;
}

bool ByteReader::U8(uint8_t& v) {
    const uint8_t* p;
    if (!Take(1, p)) return false;
    v = p[0];
    return true;
}

bool ByteReader::U16(uint16_t& v) {
    const uint8_t* p;
    if (!Take(2, p)) return false;
    v = static_cast<uint16_t>(p[0] | (p[1] << 8));
    return true;
}

bool ByteReader::U32(uint32_t& v) {
    const uint8_t* p;
    if (!Take(4, p)) return false;
    // Widened before shifting: a byte of 0x80 or more shifted by 24 as an int would reach the sign
    // bit.
    v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
        (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return true;
}

bool ByteReader::I32(int32_t& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
}

bool ByteReader::F32(float& v) {
    uint32_t bits;
    if (!U32(bits)) return false;
    std::memcpy(&v, &bits, sizeof v);
    return true;
}

bool ByteReader::Bool(bool& v) {
    uint8_t b;
    if (!U8(b)) return false;
    if (b > 1) return Fail("bool out of range");
    v = b == 1;
    return true;
}

bool ByteReader::Str(std::string& s, size_t maxLen, const char* what) {
    uint16_t len;
    if (!U16(len)) return false;
    // Tested before Take, so an overlong length is reported under its own name, and s keeps its
    // old content.
    if (len > maxLen) return Fail(std::string(what) + " too long");
    const uint8_t* p;
    if (!Take(len, p)) return false;
    s.assign(reinterpret_cast<const char*>(p), len);
    return true;
}

bool ByteReader::Bytes(std::vector<uint8_t>& b, size_t maxLen, const char* what) {
    uint16_t len;
    if (!U16(len)) return false;
    if (len > maxLen) return Fail(std::string(what) + " too long");
    const uint8_t* p;
    if (!Take(len, p)) return false;
    b.assign(p, p + len);
    return true;
}

bool ByteReader::ExpectEnd() {
    if (Ok() && Remaining() != 0) return Fail("trailing bytes after message");
    return Ok();
}

}  // namespace engine::net
