/*
 * Lends sessions, idle ones first; m_open counts lent and idle ones together and changes only
 * under m_mutex.
 */
#include "backend/storage/session_pool.h"

namespace backend {

SessionPool::Lease SessionPool::Acquire() {
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [&] { return !m_idle.empty() || m_open < m_max; });
    if (!m_idle.empty()) {
        auto s = std::move(m_idle.back());
        m_idle.pop_back();
        return Lease(*this, std::move(s));
    }
    // The slot is taken before unlocking, so threads opening connections at the same time cannot
    // exceed m_max.
    ++m_open;
    lock.unlock();
    try {
        return Lease(*this, m_factory());
    } catch (...) {
        lock.lock();
        --m_open;
        m_cv.notify_one();
        throw;
    }
}

void SessionPool::Release(std::unique_ptr<SqlSession> s, bool broken) {
    std::lock_guard lock(m_mutex);
    if (broken || !s) {
        --m_open;
    } else {
        m_idle.push_back(std::move(s));
    }
    m_cv.notify_one();
}

}  // namespace backend
