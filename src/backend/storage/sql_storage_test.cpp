/*
 * Runs the same storage cases on SQLite and PostgreSQL through the Storage interface, plus one
 * case that drives PgSession directly. The fixture gives a SQLite case a new database file, while
 * PostgreSQL cases share one scratch database whose rows outlast them. Cases therefore make their
 * own accounts, and several add random ids or board periods of their own. A second Storage opened
 * on the same URL plays another server, and threads on one Storage play requests arriving
 * together.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "backend/storage/pg_session.h"
#include "backend/storage/storage.h"

namespace backend {
namespace {

// The same cases run on SQLite, and on PostgreSQL when BILLIARDS_TEST_PG names a scratch database.
class StorageTest : public ::testing::TestWithParam<std::string> {
protected:
    // Turns the parameter into a database URL and opens it; m_path is filled only for SQLite, and
    // the rest of the fixture uses that to tell the drivers apart.
    void SetUp() override {
        std::string url = GetParam();
        if (url == "pg") {
            const char* pg = std::getenv("BILLIARDS_TEST_PG");
            // An unset and an empty variable both skip. After a skip here the test body does not
            // run but TearDown does, with m_db null and m_path empty.
            if (!pg || !*pg) GTEST_SKIP() << "BILLIARDS_TEST_PG not set";
            url = pg;
        } else {
            // Static, so the count goes on from case to case and no two cases of this process
            // share a file; the process id separates test runs going on at once.
            static int counter = 0;
            m_path = std::filesystem::temp_directory_path() /
                     ("storage_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + ".db");
            // An earlier process may have had the same id and left its file. A missing file is no
            // error for remove.
            std::filesystem::remove(m_path);
            url = "sqlite:" + m_path.string();
        }
        m_url = url;
        m_db = OpenStorage(url, 4);
        // The new storage is opened before the assignment destroys the old one, so for a moment
        // both are open on the same database.
        m_db = OpenStorage(url, 4);  // a second start finds the schema current
    }
    void TearDown() override {
        // Closes the database before its files are deleted.
        m_db.reset();
        if (!m_path.empty()) {
            // KEEP_DB with any value leaves the file for inspection. In WAL mode SQLite keeps -wal
            // and -shm files beside the database, and they must go with it.
            if (!std::getenv("KEEP_DB"))
                for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(m_path.string() + ext);
        }
    }
    // Creates an account whose memberId is new even in a PostgreSQL database that holds earlier
    // runs. rand is not seeded, so it repeats from run to run: the process id separates the runs,
    // and rand separates calls with the same prefix.
    int64_t NewGuest(const std::string& memberId) {
        NewAccount a;
        a.memberId = memberId + std::to_string(::getpid()) + std::to_string(rand());
        return m_db->CreateAccount(a, 1000);
    }

    // Kept so that a case can open a second storage on the same database.
    std::string m_url;
    std::filesystem::path m_path;
    std::unique_ptr<Storage> m_db;
};

// Statements stay prepared on a PostgreSQL connection, and a transaction's BEGIN goes with its first
// statement: they must outlive a rolled-back transaction, follow another server's change of a table,
// and keep their error kinds.
TEST_P(StorageTest, KeptStatementsSurviveRollbackAndChangedTables) {
    if (!m_path.empty()) GTEST_SKIP() << "PostgreSQL only";
    // a holds the kept statements; other changes the table behind its back.
    PgSession a(m_url), other(m_url);
    // The DROP clears a table left by a run that stopped half-way.
    a.ExecScript("DROP TABLE IF EXISTS kept_stmt; CREATE TABLE kept_stmt (k INTEGER PRIMARY KEY, v INTEGER)");
    const std::string read = "SELECT v FROM kept_stmt WHERE k = $1";
    // Both statements are first used inside a transaction that is then rolled back. PostgreSQL
    // keeps prepared statements through a rollback but not the row, so the next read must work and
    // find nothing.
    a.Begin(true);
    a.Exec("INSERT INTO kept_stmt (k, v) VALUES ($1, $2)", {int64_t{1}, int64_t{10}});
    EXPECT_EQ(a.Exec(read, {int64_t{1}}).at(0).Int(0), 10);
    a.Rollback();
    EXPECT_TRUE(a.Exec(read, {int64_t{1}}).empty());
    a.Exec("INSERT INTO kept_stmt (k, v) VALUES ($1, $2)", {int64_t{1}, int64_t{10}});
    // Outside a transaction the failed INSERT undoes only itself, so no Rollback is needed before
    // going on.
    try {
        a.Exec("INSERT INTO kept_stmt (k, v) VALUES ($1, $2)", {int64_t{1}, int64_t{11}});
        ADD_FAILURE() << "a second row with the same key";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::Constraint);
    }
    // The same as the first statement of a transaction (sent along with its BEGIN).
    a.Begin(true);
    try {
        a.Exec("INSERT INTO kept_stmt (k, v) VALUES ($1, $2)", {int64_t{1}, int64_t{12}});
        ADD_FAILURE() << "a second row with the same key";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::Constraint);
    }
    // After an error PostgreSQL refuses further statements in the transaction until it is rolled
    // back, so this has to come before the next Begin.
    a.Rollback();
    a.Begin(true);
    // With BEGIN waiting for a first statement, an empty transaction has nothing to end; the
    // update after it shows that the next transaction still starts properly.
    a.Commit();  // nothing ran
    a.Begin(true);
    // Writes the 10 that is already there, so the reads below still expect 10.
    a.Exec("UPDATE kept_stmt SET v = $1 WHERE k = $2", {int64_t{10}, int64_t{1}});
    a.Commit();
    // PostgreSQL will not run a prepared statement whose result type has changed, so a has to
    // prepare its read again. ALTER TABLE also waits for an exclusive lock: with a's transaction
    // still open, this single thread would hang here.
    other.ExecScript("ALTER TABLE kept_stmt ALTER COLUMN v TYPE TEXT");
    EXPECT_EQ(a.Exec(read, {int64_t{1}}).at(0).Text(0), "10");
    // The same read as the first statement of a transaction. The Commit after it releases the
    // table lock that DROP TABLE needs.
    a.Begin(false);
    EXPECT_EQ(a.Exec(read, {int64_t{1}}).at(0).Text(0), "10");
    a.Commit();
    other.ExecScript("DROP TABLE kept_stmt");
    EXPECT_TRUE(a.Healthy());
}

// Follows one balance through 0, 500, a refused debit and a clamped one, then compares it with the
// ledger.
TEST_P(StorageTest, ChipsNeverGoNegativeAndEveryChangeIsInTheLedger) {
    int64_t idx = NewGuest("m");
    EXPECT_EQ(m_db->ApplyChips(idx, 500, "test", false, 1).balance, 500);
    // One chip more than the balance: refused whole, with the untouched balance reported.
    auto refused = m_db->ApplyChips(idx, -501, "test", false, 2);
    EXPECT_EQ(refused.outcome, Outcome::NotEnough);
    EXPECT_EQ(refused.balance, 500);
    auto clamped = m_db->ApplyChips(idx, -800, "penalty", true, 3);
    EXPECT_EQ(clamped.outcome, Outcome::Ok);
    EXPECT_EQ(clamped.applied, -500);
    EXPECT_EQ(clamped.balance, 0);
    auto ledger = m_db->GetLedger(idx);
    // Two entries for three calls: the refused debit leaves none. Entries come oldest first, and
    // the clamped one records the -500 applied, not the -800 asked for.
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].balanceAfter, 500);
    EXPECT_EQ(ledger[1].amount, -500);
    EXPECT_EQ(ledger[1].reason, "penalty");
    EXPECT_EQ(m_db->ApplyChips(idx + 1000, 5, "x", false, 4).outcome, Outcome::NotFound);
}

// Each purchase is built to fail on one rule, and the order of the calls shows which rule is
// checked first. The five values are kind, item number, price, needed level and the owned set
// after the purchase, one bit per item.
TEST_P(StorageTest, PurchaseChecksOwnershipSetLevelAndBalance) {
    int64_t idx = NewGuest("p");
    m_db->ApplyChips(idx, 60000, "test", false, 1);
    Purchase cue{Purchase::Kind::Cue, 1, 50000, 0, 0b11};
    Purchase twoAtOnce{Purchase::Kind::Cue, 2, 100000, 0, 0b111};
    // Pays for cue 2, but the set 0b111 would bring in cue 1 as well. The price of 100000 is also
    // beyond the 60000 chips, so the set is checked before the balance.
    EXPECT_EQ(m_db->BuyItem(idx, twoAtOnce, 2).outcome, Outcome::BadItemSet);
    EXPECT_EQ(m_db->BuyItem(idx, cue, 2).balance, 10000);
    // The 10000 chips left would not buy it either; ownership is reported ahead of the balance.
    EXPECT_EQ(m_db->BuyItem(idx, cue, 3).outcome, Outcome::AlreadyOwned);
    Purchase skill{Purchase::Kind::Skill, 1, 1000, 10, 0b11};
    // 1000 chips are at hand, so only the needed level of 10 stands in the way.
    EXPECT_EQ(m_db->BuyItem(idx, skill, 4).outcome, Outcome::LevelTooLow);
    Purchase dear{Purchase::Kind::Cue, 3, 200000, 0, 0b1001};  // stale set: misses cue 1, adds only 3
    // The set passes and the price of 200000 does not. The checks below show that a refused
    // purchase changes neither the cue bits nor the chips.
    EXPECT_EQ(m_db->BuyItem(idx, dear, 5).outcome, Outcome::NotEnough);
    auto a = m_db->GetAccount(idx);
    EXPECT_EQ(a->cueBits, 0b11);
    EXPECT_EQ(a->chips, 10000);
    EXPECT_EQ(m_db->EquipCue(idx, 3), Outcome::Invalid);
    EXPECT_EQ(m_db->EquipCue(idx, 1), Outcome::Ok);
}

// In these positional reports the third value counts as a win, the fifth is the high run, the
// eighth the points and the ninth the innings.
TEST_P(StorageTest, BoardsRankByPointsThenAverageAndPeriodsCountOnlyRecentResults) {
    auto levelOf = [](int64_t) { return 1; };
    int64_t a = NewGuest("a"), b = NewGuest("b"), c = NewGuest("c");
    // Each period is a kind, 1 for weeks and 2 for months, and the value that tells one from the
    // next.
    const BoardPeriod lastWeek{1, 0}, thisWeek{1, 7 * 86400}, month{2, 0};
    m_db->RecordMatch(a, {0, 0, 1, 0, 3, 0, 0, 10, 10, {lastWeek, month}}, levelOf,
                      100);  // 10 points, average 1
    m_db->RecordMatch(b, {0, 0, 0, 0, 2, 0, 0, 10, 5, {lastWeek, month}}, levelOf,
                      100);  // 10 points, average 2
    m_db->RecordMatch(c, {0, 0, 1, 0, 4, 0, 0, 12, 20, {lastWeek, month}}, levelOf, 100);  // 12 points
    // The periods come from the report and are not worked out from now: 5000 is less than the
    // 604800 in thisWeek, yet the match counts there.
    m_db->RecordMatch(a, {0, 0, 1, 0, 5, 0, 0, 0, 1, {thisWeek, month}}, levelOf, 5000);  // a alone this week
    // An empty period asks for the all-time board. c leads with 12 points; a and b both have 10,
    // and b's 5 innings beat a's 11.
    auto all = m_db->Leaderboard(0, {}, 100);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].idx, c);
    EXPECT_EQ(all[1].idx, b);
    EXPECT_EQ(all[2].idx, a);
    // Sums over both matches of a: 10 + 0 points, 10 + 1 innings, 1 + 1 wins.
    EXPECT_EQ(all[2].jumsu, 10);
    EXPECT_EQ(all[2].inning, 11);
    EXPECT_EQ(all[2].win, 2);
    auto week = m_db->Leaderboard(0, thisWeek, 100);
    ASSERT_EQ(week.size(), 1u);
    EXPECT_EQ(week[0].idx, a);
    EXPECT_EQ(week[0].win, 1);
    EXPECT_EQ(week[0].inning, 1);
    // Ranks count from 0, so b, behind c alone, is 1.
    EXPECT_EQ(m_db->RankOf(b, 0, {})->rank, 1);
    EXPECT_FALSE(m_db->RankOf(b, 0, thisWeek).has_value());
    EXPECT_EQ(m_db->RankOf(a, 0, month)->rank, 2);
    EXPECT_EQ(m_db->RankOf(a, 0, month)->inning, 11);
    // An account with no match of a game has no rank there, rather than the last one.
    EXPECT_FALSE(m_db->RankOf(a, 1, {}).has_value());
    auto stats = m_db->GetStats(a);
    EXPECT_EQ(stats[0].total, 2);
    // The high run is the larger of 3 and 5, not a sum. A game never played still has its row of
    // stats, with zeros.
    EXPECT_EQ(stats[0].highrun, 5);
    EXPECT_EQ(stats[1].total, 0);
}

// Asks for each rank in several ways and wants one answer: the board's order, RankOf on a storage
// that has served boards, RankOf on one that has not, and the account summary of both.
TEST_P(StorageTest, OwnRankAgreesWithTheBoardOnEveryKindOfTie) {
    auto levelOf = [](int64_t) { return 1; };
    const int mode = 1;  // the four-ball boards: the other cases leave them alone
    // (points, innings): equal points with fewer, more and no innings, and no points at all.
    const std::pair<int64_t, int64_t> played[] = {{5, 10},  {5, 5}, {5, 0},  {0, 3}, {0, 0}, {5, 5},
                                                  {9, 100}, {0, 3}, {5, 10}, {1, 0}, {5, 0}};
    // ids[i] played played[i]. Accounts are made in this order, so the lower index is the older
    // account, which decides between equal records.
    std::vector<int64_t> ids;
    for (auto [score, inning] : played) {
        ids.push_back(NewGuest("r"));
        MatchReport r;
        r.mode = mode;
        r.score = score;
        r.inning = inning;
        // One match goes to the all-time board and to this period alike, so both boards must come
        // out in the same order.
        r.periods = {{2, 42}};
        m_db->RecordMatch(ids.back(), r, levelOf, 100);
    }
    m_db->DeleteAccount(ids[6]);            // the leader leaves: off the board, ranks move up
    auto counting = OpenStorage(m_url, 1);  // serves no board, so ranks by counting those ahead
    auto everyone = [](const Account&) { return true; };
    auto allTime = m_db->Leaderboard(mode, {}, 100);
    auto period = m_db->Leaderboard(mode, {2, 42}, 100);
    ASSERT_EQ(allTime.size(), std::size(played) - 1);
    ASSERT_EQ(period.size(), allTime.size());
    for (size_t i = 0; i < allTime.size(); ++i) {
        // The rank equals the position even between equal records, so no two accounts share a
        // rank.
        EXPECT_EQ(allTime[i].rank, static_cast<int64_t>(i));
        EXPECT_EQ(period[i].idx, allTime[i].idx) << i;
        EXPECT_EQ(m_db->RankOf(allTime[i].idx, mode, {})->rank, static_cast<int64_t>(i)) << i;
        EXPECT_EQ(m_db->RankOf(allTime[i].idx, mode, {2, 42})->rank, static_cast<int64_t>(i)) << i;
        EXPECT_EQ(counting->RankOf(allTime[i].idx, mode, {})->rank, static_cast<int64_t>(i)) << i;
        EXPECT_EQ(counting->RankOf(allTime[i].idx, mode, {2, 42})->rank, static_cast<int64_t>(i)) << i;
        // The start-up read: from the kept board, and counted in its one statement.
        for (Storage* db : {m_db.get(), counting.get()}) {
            auto summary = db->GetAccountSummary(allTime[i].idx, everyone);
            // ASSERT leaves the case here, before an empty summary would be dereferenced below.
            ASSERT_TRUE(summary.has_value());
            EXPECT_EQ(summary->account.idx, allTime[i].idx);
            // One rank for each game, indexed by mode; -1 stands for no rank.
            ASSERT_EQ(summary->ranks.size(), 2u);
            EXPECT_EQ(summary->ranks[mode], static_cast<int64_t>(i)) << i;
            EXPECT_EQ(summary->ranks[1 - mode], -1) << "no match of the other game";
            EXPECT_EQ(summary->stats[mode].score, allTime[i].jumsu);
            EXPECT_EQ(summary->stats[mode].inning, allTime[i].inning);
            EXPECT_EQ(summary->stats[mode].total, 1);
            EXPECT_EQ(summary->stats[1 - mode].total, 0);
        }
    }
    EXPECT_EQ(allTime[0].idx, ids[1]);  // 5 points in 5 innings, and older than the same record of ids[5]
    EXPECT_FALSE(m_db->RankOf(ids[6], mode, {}).has_value());
    EXPECT_FALSE(m_db->RankOf(ids[6], mode, {2, 42}).has_value());
    EXPECT_FALSE(m_db->GetAccountSummary(ids[6], everyone).has_value());
    EXPECT_FALSE(m_db->GetAccountSummary(ids[1], [](const Account&) { return false; }).has_value());
    // A later result leaves the kept board stale: the ranks are counted again and take it in.
    MatchReport top;
    top.mode = mode;
    top.score = 50;
    top.inning = 1;
    // Takes ids[9] from 1 point to 51, past the 5 of ids[1], which drops from rank 0 to 1.
    m_db->RecordMatch(ids[9], top, levelOf, 101);
    EXPECT_EQ(m_db->GetAccountSummary(ids[9], everyone)->ranks[mode], 0);
    EXPECT_EQ(m_db->GetAccountSummary(ids[1], everyone)->ranks[mode], 1);
}

// Boards are kept between requests: whatever moves one, written by this server or another on the same
// database, shows on the next request.
TEST_P(StorageTest, KeptBoardsShowEveryLaterWriteFromAnyServer) {
    auto levelOf = [](int64_t) { return 1; };
    auto other = OpenStorage(m_url, 2);  // a second server process
    // Boards of their own (the PostgreSQL database keeps the other cases' all-time rows).
    const BoardPeriod week{1, 99 * 7 * 86400}, month{2, 99};
    int64_t a = NewGuest("a"), b = NewGuest("b"), c = NewGuest("c");
    m_db->RecordMatch(a, {0, 0, 1, 0, 3, 0, 0, 10, 10, {week, month}}, levelOf, 100);
    // These reads come first on purpose: they give m_db boards to keep, which the writes through
    // other then make stale.
    ASSERT_EQ(m_db->Leaderboard(0, month, 10).size(), 1u);
    ASSERT_EQ(m_db->Leaderboard(0, week, 10).size(), 1u);
    EXPECT_FALSE(m_db->RankOf(b, 0, month).has_value());

    other->RecordMatch(b, {0, 0, 1, 0, 3, 0, 0, 20, 10, {week, month}}, levelOf, 100);  // b goes ahead
    auto board = m_db->Leaderboard(0, month, 10);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].idx, b);
    EXPECT_EQ(board[1].rank, 1);
    EXPECT_EQ(m_db->RankOf(a, 0, week)->rank, 1);
    EXPECT_EQ(m_db->RankOf(b, 0, week)->jumsu, 20);
    EXPECT_EQ(m_db->Leaderboard(0, month, 1).size(), 1u);  // the limit still cuts a kept board
    // Only the order of the two is compared, since other accounts may stand ahead of both on the
    // all-time board.
    EXPECT_LT(m_db->RankOf(b, 0, {})->rank, m_db->RankOf(a, 0, {})->rank);

    // Listed for the month alone, so c is third there, behind 20 and 10 points, and never on the
    // week's board.
    m_db->RecordMatch(c, {0, 0, 1, 0, 3, 0, 0, 5, 1, {month}}, levelOf, 100);  // this server's own write
    EXPECT_EQ(m_db->RankOf(c, 0, month)->rank, 2);
    // Moves no rank, but the nickname is part of a board row, so the kept board must be dropped
    // for this too.
    ASSERT_TRUE(other->SetNickname(a, "Renamed"));
    EXPECT_EQ(m_db->Leaderboard(0, month, 10)[1].nickname, "Renamed");
    ASSERT_TRUE(other->DeleteAccount(b));
    // Without b the week holds a alone, which moves up to 0, and the month holds a and c.
    EXPECT_FALSE(m_db->RankOf(b, 0, week).has_value());
    EXPECT_EQ(m_db->RankOf(a, 0, week)->rank, 0);
    EXPECT_EQ(m_db->Leaderboard(0, month, 10).size(), 2u);
    EXPECT_FALSE(m_db->RankOf(b, 0, month).has_value());  // now from the kept board
    EXPECT_EQ(m_db->RankOf(c, 0, month)->rank, 1);
}

// One account asks for codes and types them at chosen times, so the interval, the tries and the
// expiry can each be reached exactly.
TEST_P(StorageTest, EmailCodeAllowsLimitedTriesAndConfirmsOnce) {
    int64_t idx = NewGuest("e");
    // Stands in for hashing what was typed: the typed text is compared with the stored hash
    // itself.
    auto fixed = [](std::string typed) { return [typed](const CodeRow& r) { return r.hash == typed; }; };
    EXPECT_EQ(m_db->StoreEmailCode(idx, "a@b.cd", "h1", "s", 100, 600, 60, 2), Outcome::Ok);
    // Only 30 after the first code, with 60 required. The refusal leaves h1 and its two tries in
    // place.
    EXPECT_EQ(m_db->StoreEmailCode(idx, "a@b.cd", "h2", "s", 130, 600, 60, 2), Outcome::TooSoon);
    EXPECT_EQ(m_db->ConsumeEmailCode(idx, "a@b.cd", fixed("no"), true, 140), Outcome::WrongCode);
    // Another address finds no code and costs no try; otherwise the wrong code on the next line
    // would already get NoCode.
    EXPECT_EQ(m_db->ConsumeEmailCode(idx, "x@b.cd", fixed("h1"), true, 140), Outcome::NoCode);
    EXPECT_EQ(m_db->ConsumeEmailCode(idx, "a@b.cd", fixed("no"), true, 140), Outcome::WrongCode);
    EXPECT_EQ(m_db->ConsumeEmailCode(idx, "a@b.cd", fixed("h1"), true, 140), Outcome::NoCode);  // tries gone
    // 100 after the first code, so allowed, and the new code brings its own 5 tries.
    EXPECT_EQ(m_db->StoreEmailCode(idx, "a@b.cd", "h3", "s", 200, 600, 60, 5), Outcome::Ok);
    // Stored at 200 to live 600, the code ends at 800.
    EXPECT_EQ(m_db->ConsumeEmailCode(idx, "a@b.cd", fixed("h3"), true, 900), Outcome::NoCode);  // expired
    EXPECT_EQ(m_db->StoreEmailCode(idx, "a@b.cd", "h4", "s", 1000, 600, 60, 5), Outcome::Ok);
    EXPECT_EQ(m_db->ConsumeEmailCode(idx, "a@b.cd", fixed("h4"), true, 1001), Outcome::Ok);
    // A code that was accepted is used up, even though it has not expired.
    EXPECT_EQ(m_db->ConsumeEmailCode(idx, "a@b.cd", fixed("h4"), true, 1002), Outcome::NoCode);
    EXPECT_EQ(m_db->FindByEmail("a@b.cd")->idx, idx);
    EXPECT_EQ(m_db->GetAccount(idx)->stat, kStatEmail);

    int64_t other = NewGuest("o");
    // Asking for an address that belongs to another account is not refused at this step; the clash
    // shows as Taken when the right code is used.
    m_db->StoreEmailCode(other, "a@b.cd", "h", "s", 1000, 600, 60, 5);
    EXPECT_EQ(m_db->ConsumeEmailCode(other, "a@b.cd", fixed("h"), true, 1001), Outcome::Taken);
}

TEST_P(StorageTest, IdentitiesLinkOnceAndDeletionForgetsThem) {
    int64_t a = NewGuest("ia"), b = NewGuest("ib");
    // Holds a's idx, so each run in a lasting database links a different id.
    std::string gid = "g" + std::to_string(a);
    EXPECT_EQ(m_db->LinkIdentity(a, Identity::Google, gid), Outcome::Ok);
    EXPECT_EQ(m_db->LinkIdentity(b, Identity::Google, gid), Outcome::Taken);
    EXPECT_EQ(m_db->FindByIdentity(Identity::Google, gid)->stat, kStatGoogle);
    // Read before the deletion, since afterwards the account can no longer be looked up.
    auto memberId = m_db->GetAccount(a)->memberId;
    EXPECT_TRUE(m_db->DeleteAccount(a));
    EXPECT_FALSE(m_db->GetAccount(a).has_value());
    EXPECT_FALSE(m_db->FindByMemberId(memberId).has_value());
    EXPECT_FALSE(m_db->FindByIdentity(Identity::Google, gid).has_value());
    // Deletion freed the id, so the link that got Taken above now succeeds.
    EXPECT_EQ(m_db->LinkIdentity(b, Identity::Google, gid), Outcome::Ok);
}

// Covers the three ways below zero: a decrement of a field not there yet, one larger than the
// count (2 - 5), and a negative value set outright.
TEST_P(StorageTest, PresenceNeverGoesBelowZero) {
    std::string mode = "m" + std::to_string(::getpid()) + std::to_string(rand());
    m_db->AddPresence(mode, "a", -1);
    m_db->AddPresence(mode, "b", 1);
    m_db->AddPresence(mode, "b", 1);
    m_db->AddPresence(mode, "b", -5);
    m_db->SetPresence(mode, "c", 7);
    m_db->SetPresence(mode, "d", -3);
    auto p = m_db->GetPresence(mode);
    EXPECT_EQ(p["a"], 0);
    EXPECT_EQ(p["b"], 0);
    EXPECT_EQ(p["c"], 7);
    EXPECT_EQ(p["d"], 0);
}

TEST_P(StorageTest, ParallelWritesKeepTheirOwnOutcomes) {
    // Writes that run together (one group commit on SQLite) must not drag each other down: a failing
    // one is undone alone, the others land.
    std::vector<int64_t> accounts;
    for (int i = 0; i < 16; ++i) accounts.push_back(NewGuest("w"));
    // One memberId for all sixteen creators, so only one can succeed and the others must fail
    // while chip writes go on beside them.
    const std::string dup = "dup" + std::to_string(::getpid()) + std::to_string(rand());
    std::atomic<int> created{0}, refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
        // i is captured by value: the loop goes on changing its own i while the thread runs.
        threads.emplace_back([&, i] {
            for (int k = 0; k < 5; ++k) m_db->ApplyChips(accounts[i], 10, "test", false, 1);
        });
        threads.emplace_back([&] {
            NewAccount a;
            a.memberId = dup;
            try {
                m_db->CreateAccount(a, 1);
                ++created;
            } catch (const std::exception&) {
                // The failure has to be caught in the thread that made the call; an exception
                // leaving a thread function ends the program.
                ++refused;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(refused, 15);
    for (int64_t idx : accounts) {
        // Five changes of 10 each: a write lost or run twice would show in the chips or in the
        // ledger.
        EXPECT_EQ(m_db->GetAccount(idx)->chips, 50);
        EXPECT_EQ(m_db->GetLedger(idx).size(), 5u);
    }
}

TEST_P(StorageTest, OneTransactionCommitsTogetherOrNotAtAll) {
    // A request's claim, change and kept reply, from many threads at once (one group commit runs the
    // others' work on SQLite); the one that throws half-way leaves nothing behind, not even its claim.
    std::vector<int64_t> accounts;
    for (int i = 0; i < 12; ++i) accounts.push_back(NewGuest("t"));
    // The same id for every account works because claims are kept per account.
    const std::string id = "one" + std::to_string(::getpid()) + std::to_string(rand());
    std::atomic<int> thrown{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 12; ++i)
        threads.emplace_back([&, i] {
            try {
                m_db->InOneTransaction([&] {
                    EXPECT_FALSE(m_db->ClaimRequest(accounts[i], id, "/chip_update", 1));
                    EXPECT_EQ(m_db->ApplyChips(accounts[i], 50, "test", false, 1).balance, 50);
                    EXPECT_EQ(m_db->GetAccount(accounts[i])->chips, 50) << "a read inside sees the write";
                    // Thrown after the claim and the chips are written but before the reply is
                    // kept, so there is something to undo.
                    if (i == 5) throw std::runtime_error("handler failed");
                    m_db->FinishRequest(accounts[i], id, 200, R"({"chip":50})");
                });
            } catch (const std::runtime_error&) {
                // The handler's own exception must reach the thread that called InOneTransaction,
                // with its type intact.
                ++thrown;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(thrown, 1);
    for (int i = 0; i < 12; ++i) {
        // For a committed request this returns the kept reply; for the failed one it makes a new
        // claim, as if the first had never been.
        auto again = m_db->ClaimRequest(accounts[i], id, "/chip_update", 2);
        if (i == 5) {
            EXPECT_FALSE(again) << "the failed claim was undone with its change";
            EXPECT_EQ(m_db->GetAccount(accounts[i])->chips, 0);
            EXPECT_TRUE(m_db->GetLedger(accounts[i]).empty());
            continue;
        }
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->done);
        EXPECT_EQ(again->body, R"({"chip":50})");
        EXPECT_EQ(m_db->GetAccount(accounts[i])->chips, 50);
    }
}

TEST_P(StorageTest, ARequestIdIsClaimedOnceAndItsReplyKept) {
    int64_t a = NewGuest("r"), b = NewGuest("r");
    const std::string id = "req" + std::to_string(::getpid()) + std::to_string(rand());
    // Many arrivals of one id at once: exactly one may make the change.
    std::atomic<int> first{0}, pending{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            auto r = m_db->ClaimRequest(a, id, "/chip_update", 100);
            // No value means this thread won the claim. A value not yet done means another thread
            // holds it and has stored no reply.
            if (!r) {
                ++first;
            } else if (!r->done) {
                ++pending;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(pending, 7);
    m_db->FinishRequest(a, id, 200, R"({"chip":1000})");
    auto again = m_db->ClaimRequest(a, id, "/chip_update", 101);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->done);
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(again->body, R"({"chip":1000})");
    EXPECT_EQ(again->path, "/chip_update");
    // Ids are per account; forgotten ids may be used again.
    EXPECT_FALSE(m_db->ClaimRequest(b, id, "/chip_update", 102));
    // The bound is exclusive: a's claim from 100 goes, with its reply, and b's from 102 stays.
    m_db->ForgetRequests(102);
    EXPECT_FALSE(m_db->ClaimRequest(a, id, "/update_result", 103));
    EXPECT_TRUE(m_db->ClaimRequest(b, id, "/chip_update", 104)) << "claimed at 102, kept";
}

TEST_P(StorageTest, SharedChangesHoldTheirKeysLockedAndExpire) {
    const std::string tag = std::to_string(::getpid()) + std::to_string(rand());
    const std::string a = "a" + tag, b = "b" + tag;
    // Pairs of keys taken in both orders from many threads: every increment lands, none deadlocks.
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // Odd and even threads name the keys in opposite orders, which would deadlock if the
            // locks were taken in the order given.
            const std::vector<std::string> keys = i % 2 ? std::vector{a, b} : std::vector{b, a};
            for (int k = 0; k < 10; ++k)
                m_db->ChangeShared(keys, 100, 0, [](std::vector<std::string>& v) {
                    for (auto& x : v) x = std::to_string(x.empty() ? 1 : std::stoi(x) + 1);
                });
        });
    // Eight threads with ten rounds each, the first round on an absent value writing 1, bring both
    // keys to 80.
    for (auto& t : threads) t.join();
    std::vector<std::string> seen;
    // Changes no value but moves the expiry: the rounds above passed 0, which let values stay, and
    // from here both end at 200.
    m_db->ChangeShared({a, b}, 100, 200, [&](std::vector<std::string>& v) { seen = v; });
    EXPECT_EQ(seen, (std::vector<std::string>{"80", "80"}));
    // Expired values read as absent and are swept; an emptied value is forgotten.
    m_db->ChangeShared({a}, 200, 0, [&](std::vector<std::string>& v) { seen = v; });
    // Read at exactly 200, the value is already gone, so the expiry time itself counts as expired.
    EXPECT_EQ(seen, std::vector<std::string>{""});
    // At 150 b has not expired, so it is the clearing alone that makes the next read come back
    // empty.
    m_db->ChangeShared({b}, 150, 0, [&](std::vector<std::string>& v) { v[0].clear(); });
    m_db->ChangeShared({b}, 150, 0, [&](std::vector<std::string>& v) { seen = v; });
    EXPECT_EQ(seen, std::vector<std::string>{""});
    m_db->ForgetShared(300);
}

// These are words that SetUp compares, not URLs: "pg" takes the database from the environment,
// anything else means a new SQLite file.
INSTANTIATE_TEST_SUITE_P(Drivers, StorageTest, ::testing::Values("sqlite", "pg"));

}  // namespace
}  // namespace backend
