/*
 * Packs and unpacks byte vectors in memory with zlib. Compress needs one call with a buffer sized
 * for the worst case, while Decompress works through a fixed chunk because the output size is
 * unknown until the stream ends.
 */
#include "game/server/deflate.h"

#include <zlib.h>

namespace {
// A negative value makes zlib write and expect raw data without header or checksum; 15 stands for
// a 32 KB window.
constexpr int kRawWindowBits = -15;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(bytes.size())));
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // The buffer holds the worst case, so one Z_FINISH call can end the stream; any other result
    // gives an empty vector.
    const int rc = deflate(&z, Z_FINISH);
    out.resize(rc == Z_STREAM_END ? z.total_out : 0);
    deflateEnd(&z);
    return out;
}

std::optional<std::vector<uint8_t>> Decompress(const std::vector<uint8_t>& bytes, size_t maxOutput) {
    z_stream z{};
    if (inflateInit2(&z, kRawWindowBits) != Z_OK) return std::nullopt;
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const size_t got = sizeof chunk - z.avail_out;
        // Tested before appending, so out never grows beyond maxOutput; exactly maxOutput bytes
        // are still accepted.
        if (out.size() + got > maxOutput) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + got);
        // All input used and nothing produced: the stream is cut short.
        if (rc == Z_OK && z.avail_in == 0 && got == 0) {
            rc = Z_BUF_ERROR;
            break;
        }
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}
