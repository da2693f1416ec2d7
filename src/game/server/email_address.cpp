/*
 * Checks an address with plain scans: IsEmailAddress splits it at its only "@" and passes the
 * halves to LocalPart and Domain, which cut them at the dots and test label by label. No step goes
 * back to try another split, so the work grows linearly with the length.
 */
#include "game/server/email_address.h"

#include <vector>

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsWord(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '-';
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = s.find(sep, start);
        // Empty pieces are kept: "a..b" gives "a", "" and "b". An empty text gives one empty
        // piece, so there is at least one element, as labels[0] in LocalPart requires.
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

bool AllWord(std::string_view s) {
    for (char c : s)
        if (!IsWord(c)) return false;
    return true;
}

// Dot-separated word labels; a lone label is one letter or at least two word characters.
bool LocalPart(std::string_view s) {
    const auto labels = Split(s, '.');
    for (auto l : labels)
        if (l.empty() || !AllWord(l)) return false;
    return labels.size() > 1 || labels[0].size() >= 2 || IsLetter(labels[0][0]);
}

// 0-255 in one to three digits; three digits may start with 0 or 1 ("099").
bool Octet(std::string_view s) {
    if (s.empty() || s.size() > 3) return false;
    for (char c : s)
        if (!IsDigit(c)) return false;
    if (s.size() < 3 || s[0] == '0' || s[0] == '1') return true;
    // Only three digits starting with 2 or more get here: "249" passes on its second digit, "255"
    // on its third, "256" and "300" fail.
    return s[0] == '2' && (s[1] < '5' || (s[1] == '5' && s[2] <= '5'));
}

bool Domain(std::string_view s) {
    const auto labels = Split(s, '.');
    // Four labels that are not all octets are still tried as a host name below.
    if (labels.size() == 4 && Octet(labels[0]) && Octet(labels[1]) && Octet(labels[2]) && Octet(labels[3]))
        return true;
    if (labels.size() < 2) return false;
    const auto tld = labels.back();
    if (tld.size() < 2 || tld.size() > 4) return false;
    for (char c : tld)
        if (!IsLetter(c)) return false;
    for (size_t i = 0; i + 1 < labels.size(); ++i) {
        const auto l = labels[i];
        if (l.size() < 2 || !IsLetter(l[0]) || !AllWord(l)) return false;
    }
    return true;
}

}  // namespace

bool IsEmailAddress(std::string_view address) {
    const size_t at = address.find('@');
    if (at == std::string_view::npos || address.find('@', at + 1) != std::string_view::npos) return false;
    return LocalPart(address.substr(0, at)) && Domain(address.substr(at + 1));
}
