#include "backend/gameserver/throttle.h"

#include <deque>
#include <sstream>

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
    // The record is the event times, oldest first; past now's window every one of them is gone.
    m_state.ChangeShared(
        {"throttle:" + m_name + ":" + key}, now, now + m_window, [&](std::vector<std::string>& v) {
            std::deque<int64_t> times;
            std::istringstream in(v[0]);
            for (int64_t t; in >> t;) {
                if (t + m_window > now) times.push_back(t);
            }
            wait = static_cast<int>(times.size()) < m_limit ? 0 : times.front() + m_window - now;
            if (count && (wait == 0 || !onlyWhenFree)) times.push_back(now);
            // A limit this many events long needs no older ones.
            while (static_cast<int>(times.size()) > m_limit) times.pop_front();
            std::string out;
            for (int64_t t : times) out += std::to_string(t) + ' ';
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
