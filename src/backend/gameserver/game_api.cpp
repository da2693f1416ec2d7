/*
 * Cleans player-supplied names and addresses, builds the small replies the handlers share, and
 * sets up the API object. A nickname is decoded to code points, trimmed and checked there, then
 * cut out of the original bytes; an address is checked and lower-cased byte by byte. Both cleaners
 * return nullopt instead of repairing bad text, apart from trimming and, for addresses, letter
 * case. The constructor hands the same storage to the match book and the throttles.
 */
#include "backend/gameserver/game_api.h"

#include <chrono>

namespace backend {

namespace {

// Decodes strict UTF-8 (no overlong forms, no surrogates); false for anything else.
bool DecodeUtf8(std::string_view s, std::vector<char32_t>* out) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xEA >> 4 is 14, so three bytes. A stray
        // continuation byte (0x80 to 0xbf) or anything from 0xf8 up gives 0 and is refused.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Smallest code point that needs each length, indexed by length. C0 80 decodes to 0, below
        // 0x80, so this overlong form is refused.
        static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        out->push_back(cp);
        i += len;
    }
    return true;
}

bool IsSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
           c == 0x3000;
}

// 0x85 and the tab to carriage return range are also spaces, so CleanNickname trims them at the
// ends but refuses them inside.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// Characters that draw nothing or turn the text's direction: a name with them can pass for another
// player's or reorder what is shown around it.
bool IsHiddenFormat(char32_t c) {
    return c == 0x00ad || c == 0x061c || c == 0x180e || (c >= 0x200b && c <= 0x200f) ||
           (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f) || c == 0xfeff ||
           (c >= 0xfff9 && c <= 0xfffb);
}

std::string_view TrimAscii(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

Reply JsonReply(const std::string& json) {
    return Reply{200, json, "application/json"};
}
// The text goes into the JSON unescaped, so it must hold no quotes, backslashes or control
// characters.
Reply BadRequest(const char* why) {
    return Reply{400, std::string("{\"error\":\"") + why + "\"}", "application/json"};
}
Reply Forbidden() {
    return Reply{403, "{\"error\":\"forbidden\"}", "application/json"};
}
Reply PlainInt(int64_t v) {
    return Reply{200, std::to_string(v), "text/plain"};
}

std::optional<std::string> CleanNickname(std::string_view raw) {
    std::vector<char32_t> cps;
    if (!DecodeUtf8(raw, &cps)) return std::nullopt;
    size_t b = 0, e = cps.size();
    while (b < e && IsSpace(cps[b])) ++b;
    while (e > b && IsSpace(cps[e - 1])) --e;
    // The limit counts code points, not bytes: 16 Korean syllables take 48 bytes and pass. A name
    // of spaces alone leaves b equal to e and is refused.
    if (e - b < 1 || e - b > 16) return std::nullopt;
    for (size_t i = b; i < e; ++i)
        if (IsControl(cps[i]) || IsHiddenFormat(cps[i])) return std::nullopt;
    // Re-encode the trimmed range: find its byte bounds in the original text.
    size_t start = 0, count = 0, i = 0;
    // The lead byte alone gives the step here, because DecodeUtf8 has already accepted the whole
    // text. For " Kim " b is 1 and e is 4, so start becomes 1, i ends at 4 and three bytes are
    // kept.
    for (; i < raw.size() && count < b; ++count) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
        i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    }
    start = i;
    for (; i < raw.size() && count < e; ++count) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
        i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    }
    return std::string(raw.substr(start, i - start));
}

std::optional<std::string> CleanEmail(std::string_view raw) {
    std::string_view s = TrimAscii(raw);
    if (s.size() < 3 || s.size() > 254) return std::nullopt;
    size_t at = s.find('@');
    // Exactly one '@' is allowed, with 1 to 64 characters before it.
    if (at == std::string_view::npos || at == 0 || at > 64 || s.find('@', at + 1) != std::string_view::npos)
        return std::nullopt;
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // The part before the '@' may also hold '_', '+' and '%'; the domain adds only '_' to
        // letters, digits, '-' and '.'.
        bool ok = alnum || c == '-' || c == '.' || (i < at && (c == '_' || c == '+' || c == '%')) ||
                  (i == at) || (i > at && c == '_');
        if (!ok) return std::nullopt;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    // One byte is written for each byte read, so the position found in s also holds in out.
    std::string_view domain = std::string_view(out).substr(at + 1);
    if (domain.size() < 3 || domain.find('.') == std::string_view::npos || domain.front() == '.' ||
        domain.back() == '.' || domain.find("..") != std::string_view::npos)
        return std::nullopt;
    return out;
}

// The later members read the settings parameter after m_settings is filled, so it has to be copied
// there, not moved. The throttles share one storage and are told apart by their names.
GameApi::GameApi(ApiSettings settings, Storage& storage, Mailer& mailer, std::function<int64_t()> clock)
    : m_settings(settings),
      m_storage(storage),
      m_mailer(mailer),
      m_clock(std::move(clock)),
      m_book(settings.matchSeconds, settings.chipGainPerDay, &storage),
      m_signUpsPerPeer(settings.signUpsPerPeerHour, 3600, &storage, "signups"),
      m_mailsPerPeer(settings.codesPerPeerHour, 3600, &storage, "mails-peer"),
      m_mailsPerAddress(settings.codesPerAddressHour, 3600, &storage, "mails-address"),
      m_wrongCodes(settings.wrongCodesLockout, settings.lockoutSeconds, &storage, "wrong-codes"),
      m_ticketsPerPeer(settings.ticketsPerPeer, settings.ticketLifetime, &storage, "tickets") {
    // The clock argument defaults to an empty function, and calling that would throw. Seconds
    // since the epoch from the system clock take its place.
    if (!m_clock) {
        m_clock = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
    IndexRoutes();
}

}  // namespace backend
