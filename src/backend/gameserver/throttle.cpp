#include "backend/gameserver/throttle.h"

namespace backend {

int64_t Throttle::WaitLocked(std::deque<int64_t>& times, int64_t now) const {
    while (!times.empty() && times.front() + m_window <= now) times.pop_front();
    if (m_limit <= 0 || static_cast<int>(times.size()) < m_limit) return 0;
    return times.front() + m_window - now;
}

void Throttle::Forget(int64_t now) {
    // Keys whose window has passed take no memory: sweep them now and then.
    if (now - m_lastSweep < m_window) return;
    m_lastSweep = now;
    for (auto it = m_events.begin(); it != m_events.end();) {
        WaitLocked(it->second, now);
        it = it->second.empty() ? m_events.erase(it) : std::next(it);
    }
}

int64_t Throttle::WaitFor(const std::string& key, int64_t now) {
    std::lock_guard lock(m_mutex);
    auto it = m_events.find(key);
    return it == m_events.end() ? 0 : WaitLocked(it->second, now);
}

void Throttle::Count(const std::string& key, int64_t now) {
    std::lock_guard lock(m_mutex);
    Forget(now);
    m_events[key].push_back(now);
}

int64_t Throttle::Take(const std::string& key, int64_t now) {
    std::lock_guard lock(m_mutex);
    Forget(now);
    auto& times = m_events[key];
    int64_t wait = WaitLocked(times, now);
    if (wait == 0) times.push_back(now);
    return wait;
}

}  // namespace backend
