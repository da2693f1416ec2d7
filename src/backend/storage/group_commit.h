// Group commit: write transactions of one process queue up, and a writing thread takes every queued one
// into a single database transaction and commits once. One disk flush then answers many requests, and
// nothing is answered before its flush.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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
    // does not; it runs on a thread of its own, outside the write lock, so the next batch runs while
    // this one is flushed. Empty when the commit itself flushes.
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
        bool done = false;  // under mutex
        std::mutex mutex;
        std::condition_variable wake;
    };
    struct Committed {
        uint64_t seq = 0;
        std::vector<Task*> tasks;
    };
    // The writer takes every queued task into one batch, commits it and hands it to the flusher.
    void WriteLoop();
    void FlushLoop();
    // Opens the batch's transaction; false (each task given the error) when it cannot.
    bool Begin(const std::vector<Task*>& batch);
    // Runs the batch in one transaction; false when nothing committed (each task has its error).
    bool Execute(const std::vector<Task*>& batch);
    // Answers the tasks (without m_mutex).
    void Finish(const std::vector<Task*>& tasks);

    Open m_open;
    Flush m_flush;
    std::unique_ptr<SqlSession> m_session;  // only the writer thread touches it

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_toFlush;
    std::deque<Task*> m_queue;
    std::deque<Committed> m_unflushed;
    uint64_t m_committed = 0;
    bool m_stop = false;
    bool m_writerDone = false;

    struct Stats;
    std::unique_ptr<Stats> m_stats;  // counters printed when BILLIARDS_WRITE_STATS is set
    std::thread m_writer;
    std::thread m_flusher;
};

}  // namespace backend
