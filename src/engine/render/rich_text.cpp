/*
 * Turns marked-up UTF-8 text into a list of styled characters. Parse walks the bytes, offers each
 * '<' to Parser::Apply as a possible tag, and decodes everything else one code point at a time,
 * storing with it the style in force and its byte offset in the markup. Open tags live on stacks
 * in the Parser, and Current combines their tops with the base style. Bad input is never an error:
 * an unknown or malformed tag shows as text, and broken UTF-8 becomes U+FFFD.
 */
#include "engine/render/rich_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {

namespace Utf8 {

// Decodes the code point at s[i] and moves i past it; i must be less than s.size(). Every path
// advances i by at least one byte, which is what lets the loops in this file end.
char32_t DecodeAt(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The sequence length comes from the lead byte's top bits. Length 0 marks a byte that cannot
    // start a sequence, such as a continuation byte.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    if (len == 1) {
        ++i;
        return c;
    }
    // Keeps the lead byte's payload bits; each following byte then adds six. For E2 82 AC: 0xE2 &
    // 0x0F = 2, then 0x82, then 0x20AC.
    char32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded by
            // itself: E2 41 42 gives U+FFFD, 'A', 'B'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest value that needs each length, indexed by length. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong; surrogates and values above 0x10FFFF are refused too. The
    // whole sequence then counts as one U+FFFD.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    i += len;
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

std::u32string Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out.push_back(DecodeAt(s, i));
    return out;
}

// The reverse of DecodeAt: 0x20AC is written as E2 82 AC.
void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Encode(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) Append(out, c);
    return out;
}

size_t Length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) DecodeAt(s, i);
    return n;
}

// Byte offset just after the given number of code points, stopping at the end of the text if there
// are fewer. For a two-byte character followed by 'a', one code point gives offset 2.
size_t OffsetOf(std::string_view s, size_t codepoints) {
    size_t i = 0;
    for (size_t n = 0; n < codepoints && i < s.size(); ++n) DecodeAt(s, i);
    return i;
}

}  // namespace Utf8

namespace RichText {

namespace {

struct NamedColor {
    const char* name;
    Color color;
};
constexpr NamedColor kNamed[] = {
    {"aqua", Color::Bytes(0, 255, 255)},        {"black", Color::Bytes(0, 0, 0)},
    {"blue", Color::Bytes(0, 0, 255)},          {"brown", Color::Bytes(165, 42, 42)},
    {"cyan", Color::Bytes(0, 255, 255)},        {"darkblue", Color::Bytes(0, 0, 160)},
    {"fuchsia", Color::Bytes(255, 0, 255)},     {"green", Color::Bytes(0, 128, 0)},
    {"grey", Color::Bytes(128, 128, 128)},      {"gray", Color::Bytes(128, 128, 128)},
    {"lightblue", Color::Bytes(173, 216, 230)}, {"lime", Color::Bytes(0, 255, 0)},
    {"magenta", Color::Bytes(255, 0, 255)},     {"maroon", Color::Bytes(128, 0, 0)},
    {"navy", Color::Bytes(0, 0, 128)},          {"olive", Color::Bytes(128, 128, 0)},
    {"orange", Color::Bytes(255, 165, 0)},      {"purple", Color::Bytes(128, 0, 128)},
    {"red", Color::Bytes(255, 0, 0)},           {"silver", Color::Bytes(192, 192, 192)},
    {"teal", Color::Bytes(0, 128, 128)},        {"white", Color::Bytes(255, 255, 255)},
    {"yellow", Color::Bytes(255, 255, 0)},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    // Takes off one pair of matching quotes. Blanks inside the quotes stay, and a lone quote is
    // left as it is.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<float> Number(std::string_view s) {
    if (s.empty() || s.size() > 32) return std::nullopt;
    std::string buf(s);
    char* end = nullptr;
    float v = std::strtof(buf.c_str(), &end);
    // The entire string must be a number, so "12px" fails. The range test is written negated so
    // that NaN, for which both comparisons are false, is refused as well.
    if (end != buf.c_str() + buf.size() || !(v > -1e6f && v < 1e6f)) return std::nullopt;
    return v;
}

enum class Tag { Size, Color, Monospace, Bold, Italic };

// Holds the open tags of one Parse call. Each kind has its own stack or counter, so closing one
// brings back the enclosing value of that kind, and tags of different kinds may close in any
// order.
struct Parser {
    const TextStyle& base;
    std::vector<StyledChar> out;
    std::vector<float> sizes;
    std::vector<Color> colors;
    std::vector<float> spaces;
    int bold = 0, italic = 0;

    TextStyle Current() const {
        TextStyle s = base;
        if (!sizes.empty()) s.size = sizes.back();
        // A tagged colour keeps the label's alpha, so fading a label fades its coloured words too.
        if (!colors.empty())
            s.color = {colors.back().r, colors.back().g, colors.back().b, colors.back().a * base.color.a};
        if (!spaces.empty()) s.monospace = spaces.back();
        s.bold = base.bold || bold > 0;
        s.italic = base.italic || italic > 0;
        return s;
    }

    // Applies the tag between '<' and '>'; false when it is not one of ours (it then shows as text).
    bool Apply(std::string_view body) {
        bool closing = !body.empty() && body.front() == '/';
        if (closing) body.remove_prefix(1);
        size_t eq = body.find('=');
        std::string name = Lower(body.substr(0, eq));
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            return false;  // "a < b > c" is text, not a tag
        std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : Trim(body.substr(eq + 1));
        bool hasValue = eq != std::string_view::npos;
        if (closing) {
            if (hasValue) return false;
            // A closing tag with nothing open returns false and so appears as text.
            auto pop = [](auto& stack) {
                if (stack.empty()) return false;
                stack.pop_back();
                return true;
            };
            if (name == "size") return pop(sizes);
            if (name == "color") return pop(colors);
            if (name == "mspace") return pop(spaces);
            if (name == "b") return bold > 0 ? (--bold, true) : false;
            if (name == "i") return italic > 0 ? (--italic, true) : false;
            return false;
        }
        // The size in force before this tag, the basis for percentages and em.
        float current = Current().size;
        if (name == "size" && hasValue) {
            std::string_view v = value;
            bool percent = !v.empty() && v.back() == '%';
            if (percent) v.remove_suffix(1);
            auto n = Number(v);
            if (!n || *n < 0) return false;
            // Nested percentages multiply: with a base of 20, 50% gives 10 and another 50% inside
            // it gives 5.
            sizes.push_back(percent ? current * *n / 100.0f : *n);
            return true;
        }
        if (name == "color" && hasValue) {
            auto c = ParseColor(value);
            if (!c) return false;
            colors.push_back(*c);
            return true;
        }
        if (name == "mspace" && hasValue) {
            std::string v = Lower(value);
            float scale = 1;
            if (v.size() > 2 && v.ends_with("em")) {
                v.resize(v.size() - 2);
                // An em is resolved when the tag opens: "1.5em" at size 20 stores 30, and a size
                // tag inside it does not change that.
                scale = current;
            } else if (v.size() > 2 && v.ends_with("px")) {
                v.resize(v.size() - 2);
            }
            auto n = Number(v);
            if (!n || *n < 0) return false;
            spaces.push_back(*n * scale);
            return true;
        }
        if (name == "b" && !hasValue) return ++bold, true;
        if (name == "i" && !hasValue) return ++italic, true;
        return false;
    }
};

// Longest tag body considered. Parse looks at one character more, to leave room for the closing
// '>'.
constexpr size_t kMaxTagLength = 64;

}  // namespace

std::optional<Color> ParseColor(std::string_view value) {
    value = Trim(value);
    if (value.empty()) return std::nullopt;
    if (value.front() == '#') {
        std::string_view h = value.substr(1);
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return std::nullopt;
        for (char c : h)
            if (Hex(c) < 0) return std::nullopt;
        // Alpha starts at 255, so forms without an alpha digit are opaque.
        int ch[4] = {255, 255, 255, 255};
        bool shortForm = h.size() <= 4;
        // Three or four digits are one per channel, and times 17 doubles the digit: "#f80" gives
        // 255, 136, 0. Six or eight digits are two per channel.
        size_t n = shortForm ? h.size() : h.size() / 2;
        for (size_t k = 0; k < n; ++k)
            ch[k] = shortForm ? Hex(h[k]) * 17 : Hex(h[2 * k]) * 16 + Hex(h[2 * k + 1]);
        return Color::Bytes(ch[0], ch[1], ch[2], ch[3]);
    }
    std::string name = Lower(value);
    for (const auto& nc : kNamed)
        if (name == nc.name) return nc.color;
    return std::nullopt;
}

std::vector<StyledChar> Parse(std::string_view markup, const TextStyle& base, bool rich) {
    Parser p{base, {}, {}, {}, {}};
    p.out.reserve(markup.size());
    size_t i = 0;
    while (i < markup.size()) {
        if (rich && markup[i] == '<') {
            // A tag is short and holds no other '<': look no further than that (text full of '<' stays
            // linear).
            std::string_view window = markup.substr(i + 1, kMaxTagLength + 1);
            size_t close = window.find('>');
            if (close != std::string_view::npos &&
                window.substr(0, close).find('<') == std::string_view::npos &&
                p.Apply(window.substr(0, close))) {
                // `close` counts from the character after '<', so 2 more steps over both brackets.
                // For "<b>x", close is 1 and i moves from 0 to 3, the 'x'.
                i += close + 2;
                continue;
            }
        }
        // Taken before DecodeAt moves i. It is an offset into the markup with its tags, not an
        // index into the output.
        int at = static_cast<int>(i);
        char32_t cp = Utf8::DecodeAt(markup, i);
        p.out.push_back({cp, p.Current(), at});
    }
    return p.out;
}

// Runs the same parser and keeps only the code points, so a '<' that is not part of a tag
// survives, and broken bytes come out as an encoded U+FFFD.
std::string StripTags(std::string_view markup) {
    std::string out;
    for (const StyledChar& c : Parse(markup, TextStyle{})) Utf8::Append(out, c.codepoint);
    return out;
}

}  // namespace RichText
}  // namespace engine
