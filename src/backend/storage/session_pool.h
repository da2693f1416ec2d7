#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "backend/storage/sql_session.h"

namespace backend {

// A bounded pool of connections, opened on demand. A connection that failed in a way other than
// contention is dropped and a fresh one opened next time (a restarted PostgreSQL, for instance).
class SessionPool {
public:
    using Factory = std::function<std::unique_ptr<SqlSession>()>;
    SessionPool(Factory factory, int maxSize) : m_factory(std::move(factory)), m_max(maxSize) {}

    class Lease {
    public:
        Lease(SessionPool& pool, std::unique_ptr<SqlSession> s) : m_pool(pool), m_session(std::move(s)) {}
        ~Lease() { m_pool.Release(std::move(m_session), m_broken); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqlSession& operator*() { return *m_session; }
        SqlSession* operator->() { return m_session.get(); }
        void MarkBroken() { m_broken = true; }

    private:
        SessionPool& m_pool;
        std::unique_ptr<SqlSession> m_session;
        bool m_broken = false;
    };

    Lease Acquire();

private:
    void Release(std::unique_ptr<SqlSession> s, bool broken);

    Factory m_factory;
    int m_max;
    int m_open = 0;
    std::vector<std::unique_ptr<SqlSession>> m_idle;
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

}  // namespace backend
