#include "backend/storage/group_commit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace backend {

namespace {

constexpr size_t kMaxBatch = 128;

int64_t CpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// What the batches do, for tuning: a line on stderr every two seconds of writes.
struct GroupCommit::Stats {
    std::atomic<int64_t> batches{0}, tasks{0}, largest{0}, runNs{0}, commitNs{0}, cpuNs{0};
    std::atomic<int64_t> flushes{0}, flushNs{0}, waitNs{0}, since{NowNs()};

    void Batch(size_t n, int64_t run, int64_t commit, int64_t cpu) {
        batches += 1;
        cpuNs += cpu;
        tasks += static_cast<int64_t>(n);
        if (static_cast<int64_t>(n) > largest) largest = static_cast<int64_t>(n);
        runNs += run;
        commitNs += commit;
        const int64_t now = NowNs();
        int64_t start = since.load();
        if (now - start < 2'000'000'000 || !since.compare_exchange_strong(start, now)) return;
        const double seconds = static_cast<double>(now - start) / 1e9;
        const double b = static_cast<double>(std::max<int64_t>(batches.exchange(0), 1));
        const double f = static_cast<double>(std::max<int64_t>(flushes.exchange(0), 1));
        const double t = static_cast<double>(tasks.exchange(0));
        std::fprintf(stderr,
                     "group commit: %.0f writes/s; %.0f batches/s of %.1f (largest %ld), run %.0f us and "
                     "commit %.0f us each, %.1f us of CPU a write; %.0f flushes/s of %.0f us, %.1f batches "
                     "each; %.0f us a write in all\n",
                     t / seconds, b / seconds, t / b, static_cast<long>(largest.exchange(0)),
                     static_cast<double>(runNs.exchange(0)) / 1e3 / b,
                     static_cast<double>(commitNs.exchange(0)) / 1e3 / b,
                     static_cast<double>(cpuNs.exchange(0)) / 1e3 / std::max(t, 1.0), f / seconds,
                     static_cast<double>(flushNs.exchange(0)) / 1e3 / f, b / f,
                     static_cast<double>(waitNs.exchange(0)) / 1e3 / std::max(t, 1.0));
    }
};

GroupCommit::GroupCommit(Open open, Flush flush) : m_open(std::move(open)), m_flush(std::move(flush)) {
    const char* stats = std::getenv("BILLIARDS_WRITE_STATS");
    if (stats && *stats && *stats != '0') m_stats = std::make_unique<Stats>();
    m_writer = std::thread([this] { WriteLoop(); });
    if (m_flush) m_flusher = std::thread([this] { FlushLoop(); });
}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_queued.notify_all();
    m_toFlush.notify_all();
    m_writer.join();
    if (m_flusher.joinable()) m_flusher.join();
}

void GroupCommit::Run(const Work& work) {
    const int64_t entered = m_stats ? NowNs() : 0;
    Task task;
    task.work = &work;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(&task);
    }
    m_queued.notify_one();
    {
        // Each task waits on its own lock: answering a batch wakes its writes without every one of them
        // then queueing for the lock the writer and the flusher take.
        std::unique_lock lock(task.mutex);
        task.wake.wait(lock, [&] { return task.done; });
    }
    if (m_stats) m_stats->waitNs += NowNs() - entered;
    if (task.error) std::rethrow_exception(task.error);
}

void GroupCommit::Finish(const std::vector<Task*>& tasks) {
    for (Task* t : tasks) {
        // Notified under the task's lock: the waiting thread cannot return and end the task before.
        std::lock_guard lock(t->mutex);
        t->done = true;
        t->wake.notify_one();
    }
}

void GroupCommit::WriteLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [&] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty()) {  // stopping, nothing left
            m_writerDone = true;
            m_toFlush.notify_all();
            return;
        }
        const size_t n = std::min(m_queue.size(), kMaxBatch);
        std::vector<Task*> batch(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(n));
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(n));
        lock.unlock();
        bool committed = false;
        try {
            committed = Execute(batch);
        } catch (...) {
            for (Task* t : batch) t->error = std::current_exception();  // no connection at all
        }
        if (!committed || !m_flush) {
            Finish(batch);
            lock.lock();
            continue;
        }
        lock.lock();
        // The write lock is free again: the next batch runs while this one is flushed.
        m_unflushed.push_back(Committed{++m_committed, std::move(batch)});
        m_toFlush.notify_one();
    }
}

void GroupCommit::FlushLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Stops only after the writer: its last batch is flushed too.
        m_toFlush.wait(lock, [&] { return m_writerDone || !m_unflushed.empty(); });
        if (m_unflushed.empty()) return;
        // One flush covers every batch committed before it starts.
        std::deque<Committed> covered;
        covered.swap(m_unflushed);
        lock.unlock();
        const int64_t start = m_stats ? NowNs() : 0;
        std::exception_ptr error;
        try {
            m_flush();
        } catch (...) {
            error = std::current_exception();
        }
        if (m_stats) {
            m_stats->flushes += 1;
            m_stats->flushNs += NowNs() - start;
        }
        for (Committed& c : covered) {
            // Committed but not known to be on the disk: answered as failed. A resend with the same
            // request id finds the kept reply if the commit survives, or runs again if not.
            if (error)
                for (Task* t : c.tasks)
                    if (!t->error) t->error = error;
            Finish(c.tasks);
        }
        lock.lock();
    }
}

bool GroupCommit::Begin(const std::vector<Task*>& batch) {
    for (int attempt = 0;; ++attempt) {
        if (!m_session) m_session = m_open();
        try {
            m_session->Begin(true);
            return true;
        } catch (const SqlError& e) {
            // Another process holds the file's write lock.
            if (e.kind() == SqlError::Kind::Busy && attempt < 5) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5 << attempt));
                continue;
            }
            for (Task* t : batch) t->error = std::current_exception();
            if (e.kind() == SqlError::Kind::Other && !m_session->Healthy()) m_session.reset();
            return false;
        }
    }
}

bool GroupCommit::Execute(const std::vector<Task*>& batch) {
    static const std::string kSavepoint = "SAVEPOINT task", kRelease = "RELEASE task",
                             kUndo = "ROLLBACK TO task";
    const int64_t start = m_stats ? NowNs() : 0;
    const int64_t cpu = m_stats ? CpuNs() : 0;
    // First without savepoints: a write seldom fails, and a savepoint costs as much as a statement.
    // When one fails, the batch is undone and run again with each write in a savepoint of its own, so
    // that the others keep their changes.
    for (const bool guarded : {false, true}) {
        if (!Begin(batch)) return false;
        SqlSession& s = *m_session;
        int64_t ran = 0;
        try {
            for (Task* t : batch) {
                t->error = nullptr;
                if (!guarded) {
                    (*t->work)(s);
                    continue;
                }
                s.Exec(kSavepoint, {});
                try {
                    (*t->work)(s);
                    s.Exec(kRelease, {});
                } catch (...) {
                    t->error = std::current_exception();
                    s.Exec(kUndo, {});
                    s.Exec(kRelease, {});
                }
            }
            if (m_stats) ran = NowNs();
            s.Commit();
        } catch (...) {
            s.Rollback();
            if (!s.Healthy()) {
                m_session.reset();
            } else if (!guarded) {
                continue;
            }
            for (Task* t : batch) t->error = std::current_exception();
            return false;
        }
        if (m_stats) m_stats->Batch(batch.size(), ran - start, NowNs() - ran, CpuNs() - cpu);
        return true;
    }
    return false;
}

}  // namespace backend
