// Standard Base64 (RFC 4648 alphabet, '=' padding), as the device stores binary values in text
// preferences and the server client encodes payloads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Base64 {

std::string Encode(const uint8_t* data, size_t size);
inline std::string Encode(const std::vector<uint8_t>& bytes) {
    return Encode(bytes.data(), bytes.size());
}
inline std::string Encode(std::string_view s) {
    return Encode(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Strict: the length must be a multiple of four, padding only at the end, no other characters
// (no white space), and unused bits of the last group zero. Anything else gives nullopt.
std::optional<std::vector<uint8_t>> Decode(std::string_view text);

}  // namespace engine::Base64
