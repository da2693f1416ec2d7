#include "backend/gameserver/throttle.h"

#include <deque>
#include <sstream>
#include <utility>

namespace backend {

Throttle::Throttle(int limit, int64_t window, SharedState* state, std::string name)
    : m_limit(limit),
      m_window(window),
      m_own(state ? nullptr : std::make_unique<MemoryState>()),
      m_state(state ? *state : *m_own),
      m_name(std::move(name)) {}

int64_t Throttle::Change(const std::string& key, int64_t now, bool count, bool onlyWhenFree) {
    if (m_limit <= 0) return 0;  // no limit: nothing to count
    int64_t wait = 0;
    // The record is "second count" pairs, oldest first: events of one second share a pair, so a busy
    // key holds at most a window's seconds. Past now's window every one of them is gone.
    m_state.ChangeShared({"throttle:" + m_name + ":" + key}, now, now + m_window,
                         [&](std::vector<std::string>& v) {
                             std::deque<std::pair<int64_t, int64_t>> events;
                             int64_t total = 0;
                             std::istringstream in(v[0]);
                             for (int64_t t, n; in >> t >> n;) {
                                 if (t + m_window <= now || n <= 0) continue;
                                 events.emplace_back(t, n);
                                 total += n;
                             }
                             // Free once the oldest events that keep the count at the limit have left the
                             // window.
                             wait = 0;
                             int64_t left = total;
                             for (const auto& [t, n] : events) {
                                 if (left < m_limit) break;
                                 left -= n;
                                 wait = t + m_window - now;
                             }
                             if (count && (wait == 0 || !onlyWhenFree)) {
                                 if (!events.empty() && events.back().first == now) {
                                     ++events.back().second;
                                 } else {
                                     events.emplace_back(now, 1);
                                 }
                                 ++total;
                             }
                             // Events older than the newest limit's worth never decide a wait again.
                             while (!events.empty() && total - events.front().second >= m_limit) {
                                 total -= events.front().second;
                                 events.pop_front();
                             }
                             std::string out;
                             for (const auto& [t, n] : events)
                                 out += std::to_string(t) + ' ' + std::to_string(n) + ' ';
                             v[0] = out;
                         });
    return wait;
}

int64_t Throttle::WaitFor(const std::string& key, int64_t now) {
    return Change(key, now, false, false);
}

void Throttle::Count(const std::string& key, int64_t now) {
    Change(key, now, true, false);
}

int64_t Throttle::Take(const std::string& key, int64_t now) {
    return Change(key, now, true, true);
}

}  // namespace backend
