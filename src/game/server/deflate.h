// Raw DEFLATE (no zlib or gzip header, no length prefix), as the stored identity and the online shot
// records are packed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes);
// nullopt for anything that is not one complete DEFLATE stream, or that would inflate past maxOutput
// (a tiny hostile stream can otherwise expand to gigabytes).
std::optional<std::vector<uint8_t>> Decompress(const std::vector<uint8_t>& bytes,
                                               size_t maxOutput = 64u << 20);
