// Feeds arbitrary bytes to both decoders. Whatever decodes must encode back to the same bytes,
// so the decoder accepts nothing the encoder could not have produced. The decoders that read into a
// kept message (kept here from input to input, as the service keeps one) must agree with them: nothing
// of an earlier message may change what a later one says or whether it is accepted.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/net/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::net::proto;
    static ClientMessage keptClient;
    static ServerMessage keptServer;
    static std::string error;
    std::span<const uint8_t> bytes(data, size);
    auto same = [&](const std::vector<uint8_t>& again) {
        return again.size() == size && std::equal(again.begin(), again.end(), data);
    };
    auto c = DecodeClient(bytes);
    if (c.ok && !same(Encode(c.message))) std::abort();
    if (DecodeClient(bytes, keptClient, error) != c.ok) std::abort();
    if (c.ok && !same(Encode(keptClient))) std::abort();
    auto s = DecodeServer(bytes);
    if (s.ok && !same(Encode(s.message))) std::abort();
    if (DecodeServer(bytes, keptServer, error) != s.ok) std::abort();
    if (s.ok && !same(Encode(keptServer))) std::abort();
    return 0;
}
