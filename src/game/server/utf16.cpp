/*
 * Converts between UTF-8 and UTF-16 little-endian by going through whole code points. Encoding
 * pulls code points from NextCodePoint and emits one or two units for each; decoding joins
 * surrogate pairs and writes each code point with PutUtf8. Malformed input becomes U+FFFD in
 * either direction and the conversion goes on; only an odd byte count is refused.
 */
#include "game/server/utf16.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Next code point of s at i (advancing i); malformed sequences give U+FFFD and skip one byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The leading bits give the length: 110 means two bytes, 1110 three, 11110 four. Zero marks a
    // continuation byte or an invalid lead, and a sequence cut off by the end of the text is
    // treated the same.
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return kReplacement;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (cc & 0x3f);
    }
    // Indexed by length, this rejects overlong forms: C0 80 decodes to 0, below the two-byte
    // minimum 0x80. Surrogates and values above 0x10FFFF are rejected too.
    static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
        ++i;
        return kReplacement;
    }
    i += len;
    return cp;
}

void PutUnit(std::vector<uint8_t>& out, char16_t u) {
    out.push_back(static_cast<uint8_t>(u & 0xff));
    out.push_back(static_cast<uint8_t>(u >> 8));
}

void PutUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
}

}  // namespace

std::vector<uint8_t> Utf8ToUtf16Le(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction: the high ten bits 0x3D give D83D, the
            // low ten bits 0x200 give DE00.
            cp -= 0x10000;
            PutUnit(out, static_cast<char16_t>(0xd800 + (cp >> 10)));
            PutUnit(out, static_cast<char16_t>(0xdc00 + (cp & 0x3ff)));
        } else {
            PutUnit(out, static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::optional<std::string> Utf16LeToUtf8(const std::vector<uint8_t>& bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(bytes.size());
    const size_t n = bytes.size() / 2;
    auto unit = [&](size_t k) { return static_cast<char16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8)); };
    for (size_t k = 0; k < n; ++k) {
        const char16_t u = unit(k);
        if (u >= 0xd800 && u <= 0xdbff && k + 1 < n && unit(k + 1) >= 0xdc00 && unit(k + 1) <= 0xdfff) {
            PutUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xd800) << 10) + (unit(k + 1) - 0xdc00));
            // The pair used two units; the loop's own increment covers just one.
            ++k;
        } else if (u >= 0xd800 && u <= 0xdfff) {
            PutUtf8(out, kReplacement);
        } else {
            PutUtf8(out, u);
        }
    }
    return out;
}
