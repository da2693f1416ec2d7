// Small records that every game server of one database must see alike (stakes of live matches, the
// day's chip gains, rate-limit counters): text values by key, changed under a lock that holds across
// all servers, so a change made through one server is what the next request through another sees.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace backend {

class SharedState {
public:
    virtual ~SharedState() = default;
    // Hands change the values of keys ("" for a key not stored or expired by now) with all of them
    // locked; what it leaves is stored, to expire at expiresAt (0: never). "" forgets a key.
    virtual void ChangeShared(const std::vector<std::string>& keys, int64_t now, int64_t expiresAt,
                              const std::function<void(std::vector<std::string>&)>& change) = 0;
    // Drops the records expired by now.
    virtual void ForgetShared(int64_t now) = 0;
};

// The same for a single process, without a database.
class MemoryState : public SharedState {
public:
    void ChangeShared(const std::vector<std::string>& keys, int64_t now, int64_t expiresAt,
                      const std::function<void(std::vector<std::string>&)>& change) override;
    void ForgetShared(int64_t now) override;

private:
    struct Entry {
        std::string value;
        int64_t expiresAt = 0;
    };
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
    int64_t m_lastSweep = 0;
};

}  // namespace backend
