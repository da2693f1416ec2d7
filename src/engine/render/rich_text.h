// Rich-text markup as labels use it: <size=N>, <color=name|#RRGGBB[AA]>, <mspace=Nem>, <b>, <i>, each
// closed by its </tag>, and line breaks. Tags that are not understood stay in the text as written, so a
// stray "<" in a player's nickname shows up instead of swallowing the rest of the line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextStyle {
    float size = 14;  // pixels
    Color color = Color::white();
    float monospace = 0;  // fixed advance in pixels, 0 = the font's own advances
    bool bold = false;
    bool italic = false;
};

struct StyledChar {
    char32_t codepoint;
    TextStyle style;
    int sourceIndex;  // byte offset of the character in the markup
};

namespace RichText {

// Decodes UTF-8 (invalid bytes become U+FFFD) and applies the tags when `rich` is set.
std::vector<StyledChar> Parse(std::string_view markup, const TextStyle& base, bool rich = true);
// The text as it shows, tags removed, in UTF-8.
std::string StripTags(std::string_view markup);
// A colour by name ("red", "orange", ...) or "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA".
std::optional<Color> ParseColor(std::string_view value);

}  // namespace RichText

namespace Utf8 {
// Decodes the code point at byte i and moves i past it (one byte for an invalid sequence).
char32_t DecodeAt(std::string_view s, size_t& i);
std::u32string Decode(std::string_view s);
std::string Encode(std::u32string_view s);
void Append(std::string& out, char32_t cp);
// Number of code points; byte offset of the n-th code point (clamped to the end).
size_t Length(std::string_view s);
size_t OffsetOf(std::string_view s, size_t codepoints);
}  // namespace Utf8

}  // namespace engine
