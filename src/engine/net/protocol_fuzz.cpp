// Feeds arbitrary bytes to both decoders. Whatever decodes must encode back to the same bytes,
// so the decoder accepts nothing the encoder could not have produced.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/net/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::net::proto;
    std::span<const uint8_t> bytes(data, size);
    if (auto c = DecodeClient(bytes); c.ok) {
        auto again = Encode(c.message);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    }
    if (auto s = DecodeServer(bytes); s.ok) {
        auto again = Encode(s.message);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    }
    return 0;
}
