/*
 * Keeps shared values in process memory, where one mutex makes each read-change-write of several
 * keys a single step. An empty string means an absent key both ways, and an expiry of 0 means
 * none.
 */
#include "backend/storage/shared_state.h"

namespace backend {

void MemoryState::ChangeShared(const std::vector<std::string>& keys, int64_t now, int64_t expiresAt,
                               const std::function<void(std::vector<std::string>&)>& change) {
    std::lock_guard lock(m_mutex);
    // Expired keys take no memory: sweep them now and then.
    if (now - m_lastSweep >= 60) {
        m_lastSweep = now;
        for (auto it = m_entries.begin(); it != m_entries.end();)
            it = it->second.expiresAt != 0 && it->second.expiresAt <= now ? m_entries.erase(it)
                                                                          : std::next(it);
    }
    std::vector<std::string> values;
    values.reserve(keys.size());
    for (const auto& k : keys) {
        auto it = m_entries.find(k);
        // An expired entry may outlast its time until a sweep, so it is tested here too: with
        // expiresAt 100 it is live at 99 and reads as empty at 100.
        const bool live = it != m_entries.end() && (it->second.expiresAt == 0 || it->second.expiresAt > now);
        values.push_back(live ? it->second.value : std::string());
    }
    // Runs under the lock, and must leave a value for every key; if it throws, none is written.
    change(values);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (values[i].empty()) {
            m_entries.erase(keys[i]);
        } else {
            m_entries[keys[i]] = Entry{values[i], expiresAt};
        }
    }
}

void MemoryState::ForgetShared(int64_t now) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.expiresAt != 0 && it->second.expiresAt <= now ? m_entries.erase(it) : std::next(it);
}

}  // namespace backend
