/*
 * Turns numbers into display text with grouped thousands, rounded to whole numbers, or in short
 * form.
 */
#include "game/uimotion/number_text.h"

#include <cmath>
#include <cstdio>

namespace numtext {

std::string Grouped(int64_t v) {
    // Negates in unsigned arithmetic, because the lowest int64_t has no positive counterpart and
    // -v would overflow.
    uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string digits = std::to_string(mag);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // With 7 digits, commas go before indexes 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

std::string Fixed0(float v) {
    long long r = std::llround(static_cast<double>(v));
    return std::to_string(r);
}

std::string Plain(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

}  // namespace numtext
