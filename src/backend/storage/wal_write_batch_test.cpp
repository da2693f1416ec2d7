// The writing connection's log frames go out in one write a commit: every commit must be in the file
// when COMMIT returns (another connection reads it, a copy of the files holds it), and a transaction
// too big for the cache, which writes and reads its own frames before committing, stays whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "backend/storage/sqlite_session.h"

namespace backend {
namespace {

class WalWriteBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto dir = std::filesystem::temp_directory_path();
        m_path = dir / ("wal_batch_test_" + std::to_string(::getpid()) + ".db");
        m_copy = dir / ("wal_batch_copy_" + std::to_string(::getpid()) + ".db");
        Remove();
    }
    void TearDown() override { Remove(); }
    void Remove() {
        for (const auto& p : {m_path, m_copy})
            for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(p.string() + ext);
    }
    static int64_t Count(SqliteSession& s) { return s.Exec("SELECT COUNT(*) FROM t", {}).at(0).Int(0); }
    static int64_t Sum(SqliteSession& s) {
        return s.Exec("SELECT COALESCE(SUM(n + length(pad)), 0) FROM t", {}).at(0).Int(0);
    }
    std::filesystem::path m_path, m_copy;
};

TEST_F(WalWriteBatchTest, EveryCommitIsInTheFileWhenItReturns) {
    SqliteSession writer(m_path.string(), SqliteSession::Sync::FlushLater);
    ASSERT_FALSE(writer.WalPath().empty());
    writer.ExecScript("CREATE TABLE t (n INTEGER PRIMARY KEY, pad TEXT NOT NULL)");
    SqliteSession reader(m_path.string());
    int64_t rows = 0, sum = 0;
    for (int tx = 1; tx <= 60; ++tx) {
        writer.Begin(true);
        // From one row to several pages' worth, so commits end on small and on long runs of frames.
        for (int i = 0; i < tx % 7 * 5 + 1; ++i) {
            const std::string pad(static_cast<size_t>(100 + (tx * 37 + i * 11) % 900), 'a' + tx % 26);
            writer.Exec("INSERT INTO t (pad) VALUES ($1)", {pad});
            ++rows;
            sum += static_cast<int64_t>(pad.size()) + rows;
        }
        writer.Commit();
        EXPECT_EQ(Count(reader), rows) << "commit " << tx;
        EXPECT_EQ(Sum(reader), sum) << "commit " << tx;
        if (tx % 20 == 0) {
            // The files as they stand, with the writer still open: what a crash of the process would
            // leave behind.
            for (const char* ext : {"", "-wal"})
                std::filesystem::copy_file(m_path.string() + ext, m_copy.string() + ext,
                                           std::filesystem::copy_options::overwrite_existing);
            std::filesystem::remove(m_copy.string() + "-shm");
            SqliteSession copy(m_copy.string());
            EXPECT_EQ(Count(copy), rows) << "copy at commit " << tx;
            EXPECT_EQ(Sum(copy), sum) << "copy at commit " << tx;
        }
    }
}

TEST_F(WalWriteBatchTest, ATransactionLargerThanTheCacheAndUndoneLeavesTheFileWhole) {
    SqliteSession writer(m_path.string(), SqliteSession::Sync::FlushLater);
    writer.ExecScript("CREATE TABLE t (n INTEGER PRIMARY KEY, pad TEXT NOT NULL); PRAGMA cache_size = 10;");
    const std::string pad(3000, 'x');
    writer.Begin(true);
    for (int i = 0; i < 200; ++i) writer.Exec("INSERT INTO t (pad) VALUES ($1)", {pad});
    EXPECT_EQ(Count(writer), 200) << "its own spilled pages read back";
    writer.Rollback();
    writer.Begin(true);
    for (int i = 0; i < 150; ++i) writer.Exec("INSERT INTO t (pad) VALUES ($1)", {pad});
    writer.Commit();
    EXPECT_EQ(writer.Exec("PRAGMA integrity_check", {}).at(0).Text(0), "ok");
    SqliteSession reader(m_path.string());
    EXPECT_EQ(Count(reader), 150);
    EXPECT_EQ(reader.Exec("PRAGMA integrity_check", {}).at(0).Text(0), "ok");
    // A checkpoint through the writer copies every frame into the database file.
    writer.ExecScript("PRAGMA wal_checkpoint(TRUNCATE)");
    EXPECT_EQ(Count(reader), 150);
}

}  // namespace
}  // namespace backend
