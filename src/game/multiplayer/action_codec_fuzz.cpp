// Malformed shot records: both the object-graph reader and the inflate in front of it.
#include <cstddef>
#include <cstdint>

#include "game/multiplayer/action_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto d = action_codec::Deserialise(data, size);
    if (d.data) {
        // Whatever is accepted writes back to something accepted again.
        auto again = action_codec::Deserialise(action_codec::Serialise(*d.data));
        if (!again.data) __builtin_trap();
    }
    action_codec::Decode(data, size);
    return 0;
}
