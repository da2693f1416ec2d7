// Public page ids: accounts made before the ids existed get one when the schema moves on, and each
// account's results read back newest first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "backend/storage/schema.h"
#include "backend/storage/sqlite_session.h"
#include "backend/storage/storage.h"

namespace backend {
namespace {

class PublicIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running side by side off each other's
        // file.
        m_path =
            std::filesystem::temp_directory_path() / ("public_id_test_" + std::to_string(::getpid()) + ".db");
        // A run that was killed may have left a file under the same process id.
        Remove();
    }
    void TearDown() override { Remove(); }
    void Remove() {
        // SQLite in WAL mode keeps two more files beside the database; removing one that does not
        // exist is no error.
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(m_path.string() + ext);
    }
    std::filesystem::path m_path;
};

TEST_F(PublicIdTest, AccountsFromBeforeTheIdsGetOneEach) {
    {
        // A database as schema version 5 left it, with three accounts and one deleted.
        SqliteSession s(m_path.string());
        Migrate(s);
        // Setting the version back to 5 makes the next open run the later migrations again. The
        // indexes go first, as SQLite refuses to drop a column that an index uses.
        s.ExecScript(
            "DROP TABLE shared_state; DROP INDEX accounts_public_id; DROP INDEX match_results_player; "
            "ALTER TABLE accounts DROP COLUMN public_id; UPDATE schema_version SET version = 5;");
        // Rows 1 and 2 are live and row 3 is deleted, so the loop further down reads only the
        // first two.
        for (int i = 1; i <= 3; ++i)
            s.Exec("INSERT INTO accounts (member_id, stat, created_at, deleted) VALUES ($1, 100, 1, $2)",
                   {"old-" + std::to_string(i), int64_t{i == 3 ? 1 : 0}});
    }
    auto db = OpenStorage("sqlite:" + m_path.string(), 1);
    std::set<std::string> ids;
    for (int64_t idx : {1, 2}) {
        auto a = db->GetAccount(idx);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->publicId.size(), 16u);
        EXPECT_EQ(a->publicId.find_first_not_of("0123456789abcdef"), std::string::npos) << a->publicId;
        EXPECT_EQ(db->FindByPublicId(a->publicId)->idx, idx);
        ids.insert(a->publicId);
    }
    // The set folds duplicates: two accounts given the same id would leave a size of 1.
    EXPECT_EQ(ids.size(), 2u);
    // New accounts get theirs when they are made.
    NewAccount n;
    n.memberId = "new-1";
    auto fresh = db->GetAccount(db->CreateAccount(n, 5));
    EXPECT_EQ(fresh->publicId.size(), 16u);
    EXPECT_EQ(ids.count(fresh->publicId), 0u);
    // An empty id must find nobody.
    EXPECT_FALSE(db->FindByPublicId(""));
}

TEST_F(PublicIdTest, RecentResultsNewestFirstAndLimited) {
    auto db = OpenStorage("sqlite:" + m_path.string(), 1);
    NewAccount n;
    n.memberId = "player";
    const int64_t idx = db->CreateAccount(n, 1);
    // Recorded out of time order, so reading back in insertion order would fail. The score follows
    // the time: 500 gives 5.
    for (int64_t at : {300, 100, 500, 200, 400}) {
        MatchReport r;
        r.score = at / 100;
        r.inning = 10;
        ASSERT_EQ(db->RecordMatch(
                        idx, r, [](int64_t) { return 1; }, at)
                      .outcome,
                  Outcome::Ok);
    }
    // Three of the five are asked for, so 200 and 100 drop out.
    auto rows = db->RecentResults(idx, 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at, 500);
    EXPECT_EQ(rows[1].at, 400);
    EXPECT_EQ(rows[2].at, 300);
    EXPECT_EQ(rows[0].score, 5);
    // No account has this idx, so another player's rows must not show up.
    EXPECT_TRUE(db->RecentResults(idx + 1, 3).empty());
}

}  // namespace
}  // namespace backend
