// UTF-8 text <-> UTF-16 little-endian bytes without a byte-order mark, the encoding of the packed
// JSON payloads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Invalid UTF-8 becomes U+FFFD.
std::vector<uint8_t> Utf8ToUtf16Le(std::string_view text);
// nullopt for an odd byte count; unpaired surrogates become U+FFFD.
std::optional<std::string> Utf16LeToUtf8(const std::vector<uint8_t>& bytes);
