// Raw DEFLATE on zlib (negative window bits: no zlib or gzip header), and the record's whole wire form.
#include <zlib.h>

#include "game/multiplayer/action_codec.h"

namespace action_codec {

namespace {

// Setting up a compressor costs more than compressing one record; each thread keeps one and resets it.
struct Compressor {
    z_stream z{};
    bool ok = false;
    Compressor() {
        ok = deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Compressor() {
        if (ok) deflateEnd(&z);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

}  // namespace

Bytes Deflate(const Bytes& raw) {
    thread_local Compressor c;
    if (!c.ok) return {};
    z_stream& z = c.z;
    deflateReset(&z);
    Bytes out(deflateBound(&z, static_cast<uLong>(raw.size())));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    return out;
}

std::optional<Bytes> Inflate(const uint8_t* p, size_t n, size_t maxOut) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
    Bytes out(maxOut);
    z.next_in = const_cast<Bytef*>(p);
    z.avail_in = static_cast<uInt>(n);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&z, Z_FINISH);
    size_t got = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return std::nullopt;  // corrupt, cut short, or larger than the cap
    out.resize(got);
    return out;
}

Bytes Encode(const stActionData& d) {
    return Deflate(Serialise(d));
}

Decoded Decode(const uint8_t* p, size_t n) {
    auto raw = Inflate(p, n);
    if (!raw) return {std::nullopt, "not a raw DEFLATE stream (or larger than a record)"};
    return Deserialise(*raw);
}

}  // namespace action_codec
