/*
 * Keeps the map from region code to server address and parses the text that fills it. A setting is
 * split into entries, each checked and parsed on its own, and the map is touched only once all of
 * them have passed.
 */
#include "engine/net/region_table.h"

#include <charconv>
#include <vector>

namespace engine::net {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool ValidCode(std::string_view code) {
    if (code.empty() || code.size() > 16) return false;
    for (char c : code)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
    return true;
}

}  // namespace

std::optional<ServerAddress> ParseServerAddress(std::string_view text) {
    text = Trim(text);
    // The last colon separates the port, so "[::1]:7000" splits into "[::1]" and 7000.
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    std::string_view port = text.substr(colon + 1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The end check refuses text after the digits, as in "80x"; an empty port fails through ec.
    if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
        return std::nullopt;
    if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) return std::nullopt;
    return ServerAddress{std::string(host), static_cast<uint16_t>(value)};
}

RegionTable::RegionTable() {
    m_regions[kLocalRegion] = ServerAddress{"127.0.0.1", kDefaultPort};
}

void RegionTable::Set(const std::string& code, ServerAddress address) {
    m_regions[code] = std::move(address);
}

void RegionTable::Remove(const std::string& code) {
    m_regions.erase(code);
}

bool RegionTable::AddFromSetting(std::string_view setting, std::string* error) {
    std::vector<std::pair<std::string, ServerAddress>> parsed;
    while (!setting.empty()) {
        size_t comma = setting.find_first_of(",;");
        std::string_view entry = Trim(setting.substr(0, comma));
        // Without the npos case, comma + 1 would wrap to 0 and the last entry would be parsed
        // forever.
        setting = comma == std::string_view::npos ? std::string_view{} : setting.substr(comma + 1);
        if (entry.empty()) continue;
        size_t eq = entry.find('=');
        std::string_view code = eq == std::string_view::npos ? std::string_view{} : Trim(entry.substr(0, eq));
        auto address = eq == std::string_view::npos ? std::nullopt : ParseServerAddress(entry.substr(eq + 1));
        if (!ValidCode(code) || !address) {
            if (error) *error = "bad region entry \"" + std::string(entry) + "\" (want code=host:port)";
            return false;
        }
        parsed.emplace_back(std::string(code), *address);
    }
    // Entries are applied in order, so the later of two with the same code wins.
    for (auto& [code, address] : parsed) m_regions[code] = std::move(address);
    return true;
}

const ServerAddress* RegionTable::Find(const std::string& code) const {
    auto it = m_regions.find(code);
    // The pointer leads into the map: it is valid until the entry is removed, and a Set of the
    // same code changes what it shows.
    return it == m_regions.end() ? nullptr : &it->second;
}

}  // namespace engine::net
