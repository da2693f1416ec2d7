// A database file an older server left is opened by this one: every ledger row keeps its id and
// values, kept replies still answer their resends, and new rows carry on after the old ones.
#include "backend/storage/schema.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "backend/storage/sqlite_session.h"
#include "backend/storage/storage.h"

namespace backend {
namespace {

class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path =
            std::filesystem::temp_directory_path() / ("schema_test_" + std::to_string(::getpid()) + ".db");
        Remove();
    }
    void TearDown() override { Remove(); }
    void Remove() {
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(m_path.string() + ext);
    }
    std::string TableSql(SqliteSession& s, const std::string& table) {
        auto rows = s.Exec("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = $1", {table});
        return rows.empty() ? "" : rows[0].Text(0);
    }
    std::filesystem::path m_path;
};

TEST_F(SchemaTest, ALedgerOfTheSeventhVersionKeepsItsIdsAndRows) {
    {
        // Version 7: the ledger's ids from AUTOINCREMENT (with a gap), the replies in a table of their
        // own, one answered and one still open.
        SqliteSession s(m_path.string());
        MigrateTo(s, 7);
        ASSERT_NE(TableSql(s, "chip_ledger").find("AUTOINCREMENT"), std::string::npos);
        s.ExecScript(
            "INSERT INTO accounts (member_id, stat, chips, created_at) VALUES ('a', 100, 700, 1), "
            "('b', 100, 50, 1);"
            "INSERT INTO chip_ledger (id, idx, amount, reason, balance_after, at) VALUES "
            "(1, 1, 1000, 'welcome', 1000, 10), (2, 2, 50, 'welcome', 50, 11), "
            "(5, 1, -300, 'stake', 700, 12);"
            "UPDATE sqlite_sequence SET seq = 5 WHERE name = 'chip_ledger';"
            "INSERT INTO request_replies (idx, request_id, path, status, body, at) VALUES "
            "(1, 'r-done', '/chip_update', 200, '{\"chip\":700}', 12);"
            "INSERT INTO request_replies (idx, request_id, path, at) VALUES (2, 'r-open', '/chip_update', "
            "13);");
    }
    auto db = OpenStorage("sqlite:" + m_path.string(), 1);
    {
        SqliteSession s(m_path.string());
        EXPECT_EQ(s.Exec("SELECT version FROM schema_version", {}).at(0).Int(0), LatestSchemaVersion());
        EXPECT_EQ(TableSql(s, "chip_ledger").find("AUTOINCREMENT"), std::string::npos);
        auto ids = s.Exec("SELECT id, idx, amount FROM chip_ledger ORDER BY id", {});
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(ids[0].Int(0), 1);
        EXPECT_EQ(ids[1].Int(0), 2);
        EXPECT_EQ(ids[2].Int(0), 5);
        EXPECT_EQ(ids[2].Int(2), -300);
        EXPECT_TRUE(s.Exec("SELECT 1 FROM sqlite_sequence WHERE name = 'chip_ledger'", {}).empty());
    }

    auto ledger = db->GetLedger(1);
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].reason, "welcome");
    EXPECT_EQ(ledger[1].balanceAfter, 700);
    EXPECT_EQ(ledger[1].at, 12);

    // A resend of an answered request gets the kept answer; one still open is seen as running.
    auto done = db->ClaimRequest(1, "r-done", "/chip_update", 20);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->done);
    EXPECT_EQ(done->status, 200);
    EXPECT_EQ(done->body, "{\"chip\":700}");
    auto open = db->ClaimRequest(2, "r-open", "/chip_update", 20);
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->done);
    EXPECT_FALSE(db->ClaimRequest(1, "r-new", "/chip_update", 20));
    db->FinishRequest(1, "r-new", 200, "{\"chip\":600}");
    EXPECT_EQ(db->ClaimRequest(1, "r-new", "/chip_update", 21)->body, "{\"chip\":600}");

    // New changes come after every old row, in the order they were made.
    ASSERT_EQ(db->ApplyChips(1, -100, "stake", false, 30).outcome, Outcome::Ok);
    ASSERT_EQ(db->ApplyChips(2, 25, "refund", false, 31).outcome, Outcome::Ok);
    ledger = db->GetLedger(1);
    ASSERT_EQ(ledger.size(), 3u);
    EXPECT_EQ(ledger[2].amount, -100);
    EXPECT_EQ(ledger[2].balanceAfter, 600);
    {
        SqliteSession s(m_path.string());
        auto ids = s.Exec("SELECT id FROM chip_ledger WHERE at >= 30 ORDER BY id", {});
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_EQ(ids[0].Int(0), 6);
        EXPECT_EQ(ids[1].Int(0), 7);
    }

    // Forgetting old replies still works on the new layout, and opening again changes nothing.
    db->ForgetRequests(15);
    EXPECT_FALSE(db->ClaimRequest(2, "r-open", "/chip_update", 40));
    db.reset();
    db = OpenStorage("sqlite:" + m_path.string(), 1);
    EXPECT_EQ(db->GetLedger(1).size(), 3u);
    EXPECT_EQ(db->GetLedger(2).size(), 2u);
}

}  // namespace
}  // namespace backend
