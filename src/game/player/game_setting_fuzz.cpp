// Stored settings are read back from a file the user can edit: any text must decode or be refused,
// and whatever decodes must encode to the same bytes.
#include <cstdlib>
#include <string_view>

#include "engine/core/base64.h"
#include "game/player/game_setting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto bytes = engine::Base64::Decode(text)) {
        if (engine::Base64::Encode(*bytes) != text) std::abort();
        if (auto s = GameSetting::Decode(*bytes))
            if (s->Encode() != *bytes) std::abort();
    }
    std::vector<uint8_t> raw(data, data + size);
    if (auto s = GameSetting::Decode(raw))
        if (s->Encode() != raw) std::abort();
    return 0;
}
