// Server replies are outside input: any bytes must parse or be refused, and every read must hold.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/server/reply_reader.h"

namespace {

void Walk(const ReplyValue& v, int depth) {
    (void)v.Number();
    (void)v.Float();
    (void)v.Text();
    (void)v.TextInt();
    (void)v.IsInteger();
    (void)v.Has("chip");
    (void)v["error"].Number();
    if (depth > 8) return;
    const size_t n = v.Size() < 16 ? v.Size() : 16;
    for (size_t i = 0; i <= n; ++i) Walk(v.At(i), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    (void)ParsePlainInteger(body);
    if (auto reply = Reply::Parse(body)) Walk(reply->Root(), 0);
    return 0;
}
