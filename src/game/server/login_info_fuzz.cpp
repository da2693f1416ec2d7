// The stored log-in is read back from the device's preferences, which anything may have written:
// any text must decode to a record or to nothing. Raw bytes go through the inner stages too.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/server/deflate.h"
#include "game/server/login_info.h"
#include "game/server/utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto info = DecodeJson<LoginInfo>(text)) {
        // Whatever decodes must encode and decode to the same record.
        auto again = DecodeJson<LoginInfo>(EncodeJson(*info));
        if (!again || !(*again == *info)) __builtin_trap();
    }
    std::vector<uint8_t> bytes(data, data + size);
    if (auto inflated = Decompress(bytes, 1u << 20)) (void)Utf16LeToUtf8(*inflated);
    return 0;
}
