// Group commit: write transactions of one process queue up, and whoever finds no batch running takes
// every queued one into a single database transaction (each in its own savepoint) and commits once.
// One disk flush then answers many requests, and nothing is answered before its flush.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "backend/storage/sql_session.h"

namespace backend {

class GroupCommit {
public:
    using Open = std::function<std::unique_ptr<SqlSession>()>;
    using Flush = std::function<void()>;
    using Work = std::function<void(SqlSession&)>;

    // open: the connection every batch runs on, kept while it works (its cache stays warm, since no
    // other connection writes). flush: makes every commit so far durable, for a connection whose commit
    // does not; it runs outside the write lock, so the next batch runs while this one is flushed. Empty
    // when the commit itself flushes.
    GroupCommit(Open open, Flush flush);
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Runs work in the next batch and returns once its commit is durable; rethrows work's error, or
    // the batch's when the batch could not commit or flush. Work may run twice (the first run undone
    // when another write of its batch fails), so whatever it keeps outside the database it sets anew.
    void Run(const Work& work);

private:
    struct Task {
        const Work* work = nullptr;
        std::exception_ptr error;
        bool done = false;
        bool lead = false;  // handed the next batch by the one before
        std::condition_variable wake;
    };
    // Opens the batch's transaction; false (each task given the error) when it cannot.
    bool Begin(const std::vector<Task*>& batch);
    // Runs the batch in one transaction; the commit's number, or 0 when nothing committed.
    uint64_t Execute(const std::vector<Task*>& batch);
    // Returns once commit number seq is durable, flushing itself when no flush in progress covers it.
    void AwaitDurable(uint64_t seq);

    Open m_open;
    Flush m_flush;
    std::unique_ptr<SqlSession> m_session;  // only the batch's leader touches it

    std::mutex m_queueMutex;
    std::deque<Task*> m_queue;
    bool m_leading = false;

    std::mutex m_flushMutex;
    std::condition_variable m_flushed;
    uint64_t m_committed = 0;
    uint64_t m_durable = 0;
    bool m_flushing = false;

    struct Stats;
    std::unique_ptr<Stats> m_stats;  // counters printed when BILLIARDS_WRITE_STATS is set
};

}  // namespace backend
