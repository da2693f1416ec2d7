#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

struct ServerAddress {
    std::string host;
    uint16_t port = 0;
    bool operator==(const ServerAddress&) const = default;
};

// "host:port" → address; nullopt when the text is not one.
std::optional<ServerAddress> ParseServerAddress(std::string_view text);

// Region code → realtime server. Starts with the one local entry of the embedded service; a setting
// such as "kr=10.0.0.5:5055,eu=eu.example.net:5055" adds or replaces entries.
class RegionTable {
public:
    static constexpr const char* kLocalRegion = "local";
    static constexpr uint16_t kDefaultPort = 5055;

    RegionTable();

    void Set(const std::string& code, ServerAddress address);
    void Remove(const std::string& code);
    void Clear() { m_regions.clear(); }
    // Adds the entries of a setting; on a bad entry nothing is changed and the error names it.
    bool AddFromSetting(std::string_view setting, std::string* error = nullptr);

    const ServerAddress* Find(const std::string& code) const;
    const std::map<std::string, ServerAddress>& All() const { return m_regions; }
    bool Empty() const { return m_regions.empty(); }

private:
    std::map<std::string, ServerAddress> m_regions;
};

}  // namespace engine::net
