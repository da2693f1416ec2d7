// Counts events per key over a sliding window, in memory: how often one address is mailed a code, or
// how many wrong codes one account has had typed. Safe to share between the server's threads.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace backend {

class Throttle {
public:
    Throttle(int limit, int64_t window) : m_limit(limit), m_window(window) {}

    // Seconds until key may have another event; 0 when it may now.
    int64_t WaitFor(const std::string& key, int64_t now);
    // Records an event for key at now.
    void Count(const std::string& key, int64_t now);
    // WaitFor, and when it is 0 counts the event at once.
    int64_t Take(const std::string& key, int64_t now);

private:
    int64_t WaitLocked(std::deque<int64_t>& times, int64_t now) const;
    void Forget(int64_t now);

    int m_limit;
    int64_t m_window;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<int64_t>> m_events;
    int64_t m_lastSweep = 0;
};

}  // namespace backend
