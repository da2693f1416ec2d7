/*
 * Checks group commit against a real SQLite file: an answer waits for a flush begun after its
 * commit, a failed flush reaches the write it covered, and a failing write is undone without its
 * batch mates. Writes run on threads of their own because Run blocks until the answer. Where the
 * order of flushes matters, the flush is held at a gate. Rows are counted over a separate
 * connection, which sees only committed ones.
 */
#include "backend/storage/group_commit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "backend/storage/sqlite_session.h"

namespace backend {
namespace {

using namespace std::chrono_literals;

// A flush the test lets through one at a time, or makes fail.
class Gate {
public:
    // Both counters are running totals, so the n-th flush passes once n permits were given, and a
    // permit given early is kept for a later flush. The failure mark is cleared as it is used, so
    // it fails one flush.
    void Flush() {
        std::unique_lock lock(m_mutex);
        ++m_started;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_allowed >= m_started; });
        if (m_fail) {
            m_fail = false;
            throw SqlError(SqlError::Kind::Other, "disk refused the flush");
        }
    }
    // Each call overwrites the failure mark, so a plain permit must not follow a failing one until
    // that flush has thrown.
    void Allow(int n, bool fail = false) {
        std::lock_guard lock(m_mutex);
        m_allowed += n;
        m_fail = fail;
        m_changed.notify_all();
    }
    bool AwaitStarted(int n) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 5s, [&] { return m_started >= n; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_started = 0;
    int m_allowed = 0;
    bool m_fail = false;
};

class GroupCommitTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("group_commit_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + ".db");
        SqliteSession(m_path.string())
            .ExecScript("CREATE TABLE t (k INTEGER PRIMARY KEY, v INTEGER NOT NULL)");
    }
    // The permits come first, so that no flush is still held at the gate while the group commit is
    // destroyed. The files go last, after the object that uses them.
    void TearDown() override {
        m_gate.Allow(1000);
        m_commit.reset();
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(m_path.string() + ext);
    }
    void Start(GroupCommit::Flush flush) {
        const std::string path = m_path.string();
        m_commit = std::make_unique<GroupCommit>(
            [path] { return std::make_unique<SqliteSession>(path, SqliteSession::Sync::FlushLater); },
            std::move(flush));
    }
    // Inserts row k from another thread; the future is ready once the write is answered.
    std::future<void> Insert(int64_t k) {
        // The future of std::async blocks in its destructor until the write is answered, so a test
        // leaving early with the gate shut would hang.
        return std::async(std::launch::async, [this, k] {
            m_commit->Run([k](SqlSession& s) { s.Exec("INSERT INTO t (k, v) VALUES ($1, 0)", {k}); });
        });
    }
    int64_t Count() {
        SqliteSession s(m_path.string());
        return s.Exec("SELECT COUNT(*) FROM t", {}).at(0).Int(0);
    }

    // Declared after the writes' futures: a failed check opens the gate before they are waited for.
    struct OpenAtExit {
        Gate& gate;
        ~OpenAtExit() { gate.Allow(1000); }
    };

    std::filesystem::path m_path;
    Gate m_gate;
    std::unique_ptr<GroupCommit> m_commit;
};

TEST_F(GroupCommitTest, AWriteIsAnsweredOnlyByAFlushThatStartedAfterItsCommit) {
    Gate& gate = m_gate;
    Start([&] { gate.Flush(); });
    std::future<void> first, second;
    OpenAtExit open{gate};
    first = Insert(1);
    ASSERT_TRUE(gate.AwaitStarted(1));
    // Committed while the first flush is held: that flush may have begun before this commit.
    second = Insert(2);
    // Polls with short sleeps, since the second commit happens on another thread and gives no
    // signal to wait for.
    for (int i = 0; i < 200 && Count() < 2; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(Count(), 2) << "the next batch runs while the first is being flushed";
    EXPECT_EQ(first.wait_for(20ms), std::future_status::timeout) << "answered before its flush";
    gate.Allow(1);
    first.get();
    ASSERT_TRUE(gate.AwaitStarted(2));
    EXPECT_EQ(second.wait_for(20ms), std::future_status::timeout) << "answered by an earlier flush";
    gate.Allow(1);
    second.get();
}

TEST_F(GroupCommitTest, AFailedFlushFailsTheWritesItCoveredAndTheNextFlushServesAgain) {
    Gate& gate = m_gate;
    Start([&] { gate.Flush(); });
    std::future<void> refused, next;
    OpenAtExit open{gate};
    refused = Insert(1);
    ASSERT_TRUE(gate.AwaitStarted(1));
    gate.Allow(1, true);
    EXPECT_THROW(refused.get(), SqlError);
    // Given before the second write: its flush finds two permits for two starts and passes without
    // waiting.
    gate.Allow(1);
    next = Insert(2);
    EXPECT_NO_THROW(next.get());
}

TEST_F(GroupCommitTest, AFailingWriteIsUndoneAloneWhenItsBatchRunsAgain) {
    Start({});
    // Many writes at once so that they share batches; every fifth one breaks the table's key.
    std::atomic<int> runs{0}, failed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 40; ++i) {
        threads.emplace_back([&, i] {
            try {
                // i = 0, 5, ..., 35 make eight writes of key 0, of which one succeeds; the other
                // 32 keys are distinct, so 33 rows remain.
                const int64_t key = i % 5 == 0 ? 0 : i;
                m_commit->Run([&, key](SqlSession& s) {
                    ++runs;
                    s.Exec("INSERT INTO t (k, v) VALUES ($1, 0)", {key});
                    s.Exec("UPDATE t SET v = v + 1 WHERE k = $1", {key});
                });
            } catch (const SqlError&) {
                ++failed;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed, 7) << "row 0 lands once; the other seven writes of it break the key";
    EXPECT_EQ(Count(), 33);
    SqliteSession s(m_path.string());
    EXPECT_EQ(s.Exec("SELECT COUNT(*) FROM t WHERE v <> 1", {}).at(0).Int(0), 0)
        << "a write run again in its savepoint counts once";
    // Reruns add to the count, so only a lower bound holds.
    EXPECT_GE(runs, 40);
}

}  // namespace
}  // namespace backend
