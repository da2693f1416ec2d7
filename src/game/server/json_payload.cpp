/*
 * Chains the conversions between JSON and the stored text, in opposite order for the two
 * directions. A decoding stage that fails ends the chain with nullopt, so the caller cannot tell
 * which one it was.
 */
#include "game/server/json_payload.h"

#include "engine/core/base64.h"
#include "game/server/deflate.h"
#include "game/server/utf16.h"

std::string EncodeJsonText(const PayloadJson& json) {
    // Indent -1 keeps the text on one line; the replace handler puts U+FFFD for invalid UTF-8,
    // where the default one would throw.
    const std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return engine::Base64::Encode(Compress(Utf8ToUtf16Le(text)));
}

std::optional<PayloadJson> DecodeJsonText(std::string_view text) {
    auto packed = engine::Base64::Decode(text);
    if (!packed) return std::nullopt;
    // Stored records are small; anything that inflates past this is not one of ours.
    auto utf16 = Decompress(*packed, 1u << 20);
    if (!utf16) return std::nullopt;
    auto utf8 = Utf16LeToUtf8(*utf16);
    if (!utf8) return std::nullopt;
    PayloadJson json = PayloadJson::parse(*utf8, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}
