// Counts events per key over a sliding window: how often one address is mailed a code, or how many
// wrong codes one account has had typed. Kept in the shared state, so every server of one database
// counts against the same limit; safe to share between the server's threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backend/storage/shared_state.h"

namespace backend {

class Throttle {
public:
    // name keeps the counters of different limits apart in the shared state; without a state the
    // counters keep to this process.
    Throttle(int limit, int64_t window, SharedState* state = nullptr, std::string name = "throttle");

    // Seconds until key may have another event; 0 when it may now.
    int64_t WaitFor(const std::string& key, int64_t now);
    // Records an event for key at now.
    void Count(const std::string& key, int64_t now);
    // WaitFor, and when it is 0 counts the event at once.
    int64_t Take(const std::string& key, int64_t now);

private:
    // Runs one check (and, when count, one event) on the key's record.
    int64_t Change(const std::string& key, int64_t now, bool count, bool onlyWhenFree);

    int m_limit;
    int64_t m_window;
    std::unique_ptr<MemoryState> m_own;
    SharedState& m_state;
    std::string m_name;
};

}  // namespace backend
