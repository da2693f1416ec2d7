// The shot record on the wire: a binary object graph (class records with member names and types,
// nested class records for vectors and quaternions, single-dimension arrays, member references, the
// end record), then raw DEFLATE. Decoding is strict: every length and count is checked against the
// bytes left, and a record of another class or member list is refused with a reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/multiplayer/action_data.h"

namespace action_codec {

using Bytes = std::vector<uint8_t>;

// The library name both ends write and expect for the record's classes.
// Kept short: it travels in every record.
inline constexpr const char* kLibraryName = "Billiards";

// Largest inflated record we accept; a real one is about 1.5 KB.
inline constexpr size_t kMaxInflated = 64 * 1024;

struct Decoded {
    std::optional<stActionData> data;
    std::string error;  // why it was refused, when data is empty
};

// The object graph alone, and back.
Bytes Serialise(const stActionData& d);
Decoded Deserialise(const uint8_t* p, size_t n);
inline Decoded Deserialise(const Bytes& b) {
    return Deserialise(b.data(), b.size());
}

// Raw DEFLATE (no zlib or gzip header), and back with a size cap.
Bytes Deflate(const Bytes& raw);
std::optional<Bytes> Inflate(const uint8_t* p, size_t n, size_t maxOut = kMaxInflated);

// What "SendMoveData" carries: Serialise then Deflate, and back.
Bytes Encode(const stActionData& d);
Decoded Decode(const uint8_t* p, size_t n);
inline Decoded Decode(const Bytes& b) {
    return Decode(b.data(), b.size());
}

}  // namespace action_codec
