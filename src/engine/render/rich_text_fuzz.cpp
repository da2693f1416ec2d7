// libFuzzer target: markup from players (nicknames) and language files must never crash the parser
// or the layout.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/render/rich_text.h"
#include "engine/render/text_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view s(reinterpret_cast<const char*>(data), size);
    engine::TextStyle base;
    auto chars = engine::RichText::Parse(s, base);
    for (const auto& c : chars)
        if (c.sourceIndex < 0 || static_cast<size_t>(c.sourceIndex) >= size) __builtin_trap();
    engine::RichText::StripTags(s);
    engine::TextSettings settings;
    settings.fontSize = 12;
    engine::LayoutText(s.substr(0, 256), settings, engine::Rect(0, 0, 120, 40), nullptr);
    static engine::FontFace* font = engine::Fonts::Default();
    if (font) engine::LayoutText(s.substr(0, 256), settings, engine::Rect(0, 0, 120, 40), font);
    return 0;
}
