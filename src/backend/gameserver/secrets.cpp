/*
 * Draws random bytes from getrandom and hands them out as hex strings or a six-digit code; also
 * hex-encodes SHA-256 digests and compares strings. Random values all pass through Fill, which
 * either fills the whole buffer or throws, so no caller works with a partly filled one.
 */
#include "backend/gameserver/secrets.h"

#include <openssl/sha.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace backend {

namespace {

void Fill(void* out, size_t n) {
    auto* p = static_cast<unsigned char*>(out);
    while (n > 0) {
        ssize_t got = ::getrandom(p, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("no secure random source");
        }
        // getrandom may deliver fewer bytes than asked for, so the loop carries on behind what has
        // arrived.
        p += got;
        n -= static_cast<size_t>(got);
    }
}

std::string Hex(const unsigned char* data, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 15];
    }
    return out;
}

}  // namespace

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    Fill(buf.data(), bytes);
    return Hex(buf.data(), bytes);
}

std::string NewMemberId() {
    return RandomHex(16);
}
std::string NewTicket() {
    return RandomHex(16);
}

std::string NewEmailCode() {
    // Rejection sampling keeps all million codes equally likely.
    uint32_t v = 0;
    const uint32_t limit = 4294000000u;  // a multiple of 1,000,000
    do {
        // A 32-bit draw reaches 4,294,967,295; the top 967,296 values are redrawn, or codes below
        // 967296 would come up slightly more often.
        Fill(&v, sizeof v);
    } while (v >= limit);
    std::string code = std::to_string(v % 1000000u);
    // Pads on the left: 42 becomes "000042".
    return std::string(6 - code.size(), '0') + code;
}

std::string Sha256Hex(std::string_view data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return Hex(digest, sizeof digest);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Runs through every byte without stopping at a difference.
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace backend
