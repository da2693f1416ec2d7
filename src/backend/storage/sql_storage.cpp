/*
 * Keeps accounts, chips, match statistics, boards, login codes, request claims and shared values
 * in SQL, with one body of code for SQLite and PostgreSQL. Public methods hand a lambda either to
 * InTx, which gives it a transaction, or to Run, which lends it a pooled session for plain reads.
 * A thread-local ambient transaction lets calls made inside InOneTransaction or InOneRead join the
 * outer session. Writes that change what a board shows raise one version row in their own
 * transaction, and kept boards are looked up by that version. The asynchronous summary path
 * gathers the accounts asked for in one loop turn, then counts the missing ranks one after
 * another.
 */
#include "backend/storage/sql_storage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>
#include <unordered_map>

#include "backend/storage/pg_pipeline.h"

namespace backend {

namespace {

// The order is a contract with ToAccount, which reads by position. kSummarySql and kSummariesSql
// repeat the same 19 columns with an alias, so a new column has to be added in all of them and the
// offsets in SummaryOf moved.
const char* kAccountColumns =
    "idx, member_id, stat, COALESCE(email, ''), COALESCE(google_id, ''), COALESCE(apple_id, ''), nickname, "
    "pic, flag, region, exp, level, chips, cue_select, cue_bits, skill_bits, mission, mission_energy, "
    "COALESCE(public_id, '')";

// Reads columns 0 to 18 and ignores what follows, so it also takes the wider summary rows, where
// the board version and the statistics come after the account.
Account ToAccount(const SqlRow& r) {
    Account a;
    a.idx = r.Int(0);
    a.memberId = r.Text(1);
    a.stat = static_cast<int>(r.Int(2));
    a.email = r.Text(3);
    a.googleId = r.Text(4);
    a.appleId = r.Text(5);
    a.nickname = r.Text(6);
    a.pic = static_cast<int>(r.Int(7));
    a.flag = r.Text(8);
    a.region = r.Text(9);
    a.exp = r.Int(10);
    a.level = static_cast<int>(r.Int(11));
    a.chips = r.Int(12);
    a.cueSelect = static_cast<int>(r.Int(13));
    a.cueBits = r.Int(14);
    a.skillBits = r.Int(15);
    a.mission = static_cast<int>(r.Int(16));
    a.missionEnergy = static_cast<int>(r.Int(17));
    a.publicId = r.Text(18);
    return a;
}

// An empty result means no live account: the queries whose rows come here all filter on deleted =
// 0.
std::optional<Account> FirstAccount(const SqlRows& rows) {
    if (rows.empty()) return std::nullopt;
    return ToAccount(rows[0]);
}

// Call it inside a write transaction. The lock lasts until that transaction ends, which is what
// lets callers compute a new balance or item mask from this copy and write it back as an absolute
// value.
std::optional<Account> LockAccount(SqlSession& s, int64_t idx) {
    return FirstAccount(s.Exec(std::string("SELECT ") + kAccountColumns +
                                   " FROM accounts WHERE idx = $1 AND deleted = 0" + s.ForUpdate(),
                               {idx}));
}

// Belongs in the same transaction as the UPDATE of chips it records. The balance is the one after
// the change: a charge of 200 from 500 chips is written as amount -200, balance_after 300.
void WriteLedger(SqlSession& s, int64_t idx, int64_t amount, const std::string& reason, int64_t balance,
                 int64_t now) {
    s.Exec("INSERT INTO chip_ledger (idx, amount, reason, balance_after, at) VALUES ($1, $2, $3, $4, $5)",
           {idx, amount, reason, balance, now});
}

// The seven statistics columns starting at column `at`.
GameStats ToStats(int mode, const SqlRow& r, size_t at = 0) {
    GameStats g;
    // The mode is passed in because it is not one of the seven columns; the queries select it
    // elsewhere or filter on it.
    g.mode = mode;
    g.total = r.Int(at);
    g.win = r.Int(at + 1);
    g.miss = r.Int(at + 2);
    g.highrun = r.Int(at + 3);
    g.bankshot = r.Int(at + 4);
    g.score = r.Int(at + 5);
    g.inning = r.Int(at + 6);
    return g;
}

// A column name cannot be a bound parameter, so one of two literals is joined into the statement;
// the id itself is bound. Every kind other than Google maps to the Apple column.
const char* IdentityColumn(Identity kind) {
    return kind == Identity::Google ? "google_id" : "apple_id";
}

// Where a board's totals live: the statistics for all time, the period rows otherwise. The rows are
// aliased "s"; the parameters are numbered from $1.
struct BoardSource {
    std::string table;
    std::string where;
    // Values for the placeholders in `where`, in order. A caller that needs more conditions
    // appends its values here and takes the numbers from Param.
    std::vector<SqlValue> params;
};

// For kind 0 the period's start is ignored and one parameter is used, so the caller's next
// placeholder is $2. For a period board three are used, and the next is $4.
BoardSource SourceOf(int mode, const BoardPeriod& p) {
    if (p.kind == 0) return {"game_stats", "s.mode = $1", {int64_t{mode}}};
    return {"period_stats",
            "s.mode = $1 AND s.kind = $2 AND s.start = $3",
            {int64_t{mode}, int64_t{p.kind}, p.start}};
}

// Names the placeholder of the value pushed last, so push first and call this right after: with
// four values in the vector it returns "$4".
std::string Param(const std::vector<SqlValue>& params) {
    return "$" + std::to_string(params.size());
}

// Reads in the order of kRankColumns. The rank column there is a constant 0, which RankOf replaces
// with a real count.
RankRow ToRank(const SqlRow& r) {
    RankRow row;
    row.idx = r.Int(0);
    row.nickname = r.Text(1);
    row.region = r.Text(2);
    row.rank = r.Int(3);
    row.win = r.Int(4);
    row.inning = r.Int(5);
    row.jumsu = r.Int(6);
    row.level = static_cast<int>(r.Int(7));
    row.flag = r.Text(8);
    row.publicId = r.Text(9);
    return row;
}

// The rows ahead of (points, innings, idx) on a board: more points; or the same points and a better
// average (with points above 0 that is fewer innings, and no innings at all is an average of 0); or a
// full tie and an older account. The same order as the board's, counted on the board's index.
struct Statement {
    std::string sql;
    std::vector<SqlValue> params;
};

// Example for the all-time board of mode 0 with 50 points, 20 innings and idx 7: the parameters
// become {0, 50, 20, 7}, and a tied row is ahead if its innings lie between 1 and 19, or equal 20
// with an idx below 7.
Statement CountAheadStatement(int mode, const BoardPeriod& period, int64_t idx, int64_t points,
                              int64_t innings) {
    BoardSource src = SourceOf(mode, period);
    std::vector<SqlValue> params = src.params;
    params.push_back(points);
    const std::string score = Param(params);
    std::string ties;
    // With no points every average is 0 whatever the innings, so only the account's age can break
    // the tie.
    if (points == 0) {
        params.push_back(idx);
        ties = "s.idx < " + Param(params);
    } else if (innings == 0) {
        // This player's average is 0 while a tied row with innings has a positive one, so every
        // such row is ahead; among rows without innings the older account wins.
        params.push_back(idx);
        ties = "s.inning > 0 OR (s.inning = 0 AND s.idx < " + Param(params) + ")";
    } else {
        // At 50 points, 20 innings average 2.5 and 10 innings average 5, so fewer innings are
        // ahead. A row with 0 innings averages 0 and must not count as fewer, hence the test for
        // s.inning > 0.
        params.push_back(innings);
        const std::string mine = Param(params);
        params.push_back(idx);
        ties = "(s.inning > 0 AND s.inning < " + mine + ") OR (s.inning = " + mine + " AND s.idx < " +
               Param(params) + ")";
    }
    const std::string from = " FROM " + src.table + " s WHERE " + src.where;
    // The two counts cannot overlap: one takes higher scores, the other equal ones. The brackets
    // around the ties are needed because OR binds weaker than AND. Deleted accounts need no filter
    // here, since DeleteAccount removes their rows from both source tables.
    return {"SELECT (SELECT COUNT(*)" + from + " AND s.score > " + score + ") + (SELECT COUNT(*)" + from +
                " AND s.score = " + score + " AND (" + ties + "))",
            std::move(params)};
}

// The outer SELECT has no FROM and so gives exactly one row. The result counts from zero: a player
// with nobody ahead gets 0.
int64_t CountAhead(SqlSession& s, int mode, const BoardPeriod& period, int64_t idx, int64_t points,
                   int64_t innings) {
    Statement q = CountAheadStatement(mode, period, idx, points, innings);
    return s.Exec(q.sql, q.params).at(0).Int(0);
}

// 64 bits from the OS's random source as 16 hex digits: a page id nobody can guess or count through.
std::string NewPublicId() {
    std::random_device rd;
    // Sixteen digits and the terminating zero. The %08x pads each half, so the length is fixed:
    // 0x1f and 0xabc give "0000001f00000abc".
    char out[17];
    std::snprintf(out, sizeof out, "%08x%08x", rd(), rd());
    return out;
}

// Needs the statistics aliased s and the accounts aliased a. The bare 0 holds the place of the
// rank, so that ToRank's positions stay fixed; s.score is what ToRank stores as jumsu.
constexpr const char* kRankColumns =
    "s.idx, a.nickname, a.region, 0, s.win, s.inning, s.score, a.level, a.flag, COALESCE(a.public_id, '')";

// The transaction InOneTransaction or InOneRead opened on this thread: the storage calls made inside
// it join it (a write joins only a write transaction).
struct Ambient {
    // The storage object the transaction belongs to. A second storage used on the same thread does
    // not match and opens its own.
    const void* owner = nullptr;
    // Borrowed from the InTx call that opened the transaction, and valid only until the
    // AmbientScope ends.
    SqlSession* session = nullptr;
    bool write = false;
};
// One per thread, so nested calls find the session without being handed it. Work passed to another
// thread from inside the transaction does not join it.
thread_local Ambient t_ambient;

// A claim made inside InOneTransaction on SQLite is written with its reply by FinishRequest: one row
// inserted once instead of inserted and then updated. Nobody else can see it in between.
struct PendingClaim {
    const void* owner = nullptr;
    int64_t idx = 0;
    std::string requestId;
    std::string path;
    // When the claim was made. FinishRequest writes this time, not its own, and ForgetRequests
    // sweeps by it.
    int64_t at = 0;
    // A cleared claim has a null owner and therefore matches no storage.
    bool Is(const void* o, int64_t i, const std::string& id) const {
        return owner == o && idx == i && requestId == id;
    }
};
thread_local PendingClaim t_claim;

// Every write that moves a board, in its own transaction, so that kept boards are known stale.
void BumpBoardVersion(SqlSession& s) {
    // One counter serves all boards of all modes and periods. On PostgreSQL the updated row stays
    // locked until commit, so transactions that move a board queue up here; keep the work that
    // follows it short.
    s.Exec("UPDATE board_version SET version = version + 1", {});
}

}  // namespace

// `writes` may be null, and then write transactions take a session from the pool. `asyncReads` may
// be empty, and then OpenAsyncReads returns nullptr.
SqlStorage::SqlStorage(SessionPool::Factory factory, int poolSize, std::unique_ptr<GroupCommit> writes,
                       AsyncFactory asyncReads)
    : m_pool(std::move(factory), poolSize),
      m_writes(std::move(writes)),
      m_asyncReads(std::move(asyncReads)) {}

SqlStorage::~SqlStorage() = default;

// Runs fn in a transaction by one of three routes: inside the ambient one, as a task of the group
// commit, or on a pooled session with retries. Because a retry calls fn again from the start, fn
// must not leave effects outside the database that a second run would spoil.
template <class Fn>
auto SqlStorage::InTx(bool write, Fn&& fn) -> decltype(fn(std::declval<SqlSession&>())) {
    using Result = decltype(fn(std::declval<SqlSession&>()));
    // A read may join either kind of ambient transaction, a write only a write one; a write inside
    // InOneRead goes on to a transaction of its own. A joined call neither commits nor rolls back,
    // so its exception has to reach the outer transaction to undo anything.
    if (t_ambient.owner == this && (t_ambient.write || !write)) return fn(*t_ambient.session);
    if (write && m_writes) {
        if constexpr (std::is_void_v<Result>) {
            m_writes->Run([&](SqlSession& s) { fn(s); });
            return;
        } else {
            // The optional carries the result out of the task without asking Result for a default
            // constructor, and emplace replaces an earlier value if the task runs again. It is
            // read only after Run has returned.
            std::optional<Result> result;
            m_writes->Run([&](SqlSession& s) { result.emplace(fn(s)); });
            return std::move(*result);
        }
    }
    for (int attempt = 0;; ++attempt) {
        auto s = m_pool.Acquire();
        try {
            // Inside the try, so that a database that is busy already at BEGIN is retried like one
            // that is busy later.
            s->Begin(write);
            if constexpr (std::is_void_v<decltype(fn(*s))>) {
                fn(*s);
                s->Commit();
                return;
            } else {
                auto result = fn(*s);
                // The result is returned only once the commit has succeeded. A busy commit lands
                // in the handler below and the whole of fn runs again.
                s->Commit();
                return result;
            }
        } catch (const SqlError& e) {
            s->Rollback();
            if (e.kind() == SqlError::Kind::Busy && attempt < 5) {
                // The waits double: 5, 10, 20, 40 and 80 ms, so at most six attempts and 155 ms of
                // waiting before the error goes to the caller.
                std::this_thread::sleep_for(std::chrono::milliseconds(5 << attempt));
                continue;
            }
            // Busy and constraint errors say nothing against the connection. Any other kind may
            // mean that it is gone, so it is probed and marked before the pool gets it back.
            if (e.kind() == SqlError::Kind::Other && !s->Healthy()) s.MarkBroken();
            throw;
        } catch (...) {
            // What fn or one of its callbacks threw is no database error: undo and pass it on,
            // without another attempt.
            s->Rollback();
            throw;
        }
    }
}

// Lends a session without BEGIN, so on a pooled session each statement stands alone and two
// statements may see different states. There is no retry here, unlike in InTx. Callers that need
// several reads to agree wrap them in InOneRead or InOneTransaction.
template <class Fn>
auto SqlStorage::Run(Fn&& fn) -> decltype(fn(std::declval<SqlSession&>())) {
    if (t_ambient.owner == this) return fn(*t_ambient.session);  // reads see the transaction's writes
    auto s = m_pool.Acquire();
    try {
        return fn(*s);
    } catch (const SqlError& e) {
        if (e.kind() == SqlError::Kind::Other && !s->Healthy()) s.MarkBroken();
        throw;
    }
}

int64_t SqlStorage::CreateAccount(const NewAccount& a, int64_t now) {
    return InTx(true, [&](SqlSession& s) {
        // An absent Google or Apple id is stored as NULL, not as empty text: a unique index admits
        // many NULLs but only one row with a given text.
        auto rows = s.Exec(
            "INSERT INTO accounts (member_id, stat, device, region, flag, google_id, apple_id, created_at, "
            "public_id) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) RETURNING idx",
            {a.memberId, int64_t{a.stat}, a.device, a.region, a.flag,
             a.googleId.empty() ? SqlValue{} : SqlValue{a.googleId},
             a.appleId.empty() ? SqlValue{} : SqlValue{a.appleId}, now, NewPublicId()});
        const int64_t idx = rows.at(0).Int(0);
        // The opening balance and its ledger row are written in the creating transaction, so
        // neither can exist without the other. An account that starts with no chips gets no ledger
        // row.
        if (a.chips > 0) {
            s.Exec("UPDATE accounts SET chips = $1 WHERE idx = $2", {a.chips, idx});
            WriteLedger(s, idx, a.chips, "welcome", a.chips, now);
        }
        return idx;
    });
}

std::optional<Account> SqlStorage::GetAccount(int64_t idx) {
    return Run([&](SqlSession& s) {
        return FirstAccount(
            s.Exec(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE idx = $1 AND deleted = 0",
                   {idx}));
    });
}

std::optional<Account> SqlStorage::FindByMemberId(const std::string& memberId) {
    return Run([&](SqlSession& s) {
        return FirstAccount(s.Exec(
            std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE member_id = $1 AND deleted = 0",
            {memberId}));
    });
}

std::optional<Account> SqlStorage::FindByPublicId(const std::string& publicId) {
    return Run([&](SqlSession& s) {
        return FirstAccount(s.Exec(
            std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE public_id = $1 AND deleted = 0",
            {publicId}));
    });
}

// Finds confirmed addresses only. An address still waiting for its code is kept in email_codes and
// reaches the account through ConsumeEmailCode.
std::optional<Account> SqlStorage::FindByEmail(const std::string& email) {
    return Run([&](SqlSession& s) {
        return FirstAccount(s.Exec(
            std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE email = $1 AND deleted = 0",
            {email}));
    });
}

std::optional<Account> SqlStorage::FindByIdentity(Identity kind, const std::string& id) {
    return Run([&](SqlSession& s) {
        return FirstAccount(s.Exec(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE " +
                                       IdentityColumn(kind) + " = $1 AND deleted = 0",
                                   {id}));
    });
}

// Answers NotFound for a missing or deleted account and Taken when another account holds the id.
// The try stands outside InTx, which has rolled back its own transaction by the time the
// constraint error is turned into an answer.
Outcome SqlStorage::LinkIdentity(int64_t idx, Identity kind, const std::string& id) {
    try {
        return InTx(true, [&](SqlSession& s) {
            if (!LockAccount(s, idx)) return Outcome::NotFound;
            auto owner =
                s.Exec(std::string("SELECT idx FROM accounts WHERE ") + IdentityColumn(kind) + " = $1", {id});
            // An id this account already holds is no conflict, so linking it a second time
            // succeeds again.
            if (!owner.empty() && owner[0].Int(0) != idx) return Outcome::Taken;
            // stat follows the service linked last, while the other service's column is left as it
            // is.
            s.Exec(std::string("UPDATE accounts SET ") + IdentityColumn(kind) +
                       " = $1, stat = $2 WHERE idx = $3",
                   {id, int64_t{kind == Identity::Google ? kStatGoogle : kStatApple}, idx});
            return Outcome::Ok;
        });
    } catch (const SqlError& e) {
        // A parallel link of the same id won the unique index.
        if (e.kind() == SqlError::Kind::Constraint) return Outcome::Taken;
        throw;
    }
}

// Returns false when there is no live account, so a second call for the same idx does nothing.
// member_id is replaced by text built from the idx, such as "deleted:42", which differs for each
// deleted account.
bool SqlStorage::DeleteAccount(int64_t idx) {
    return InTx(true, [&](SqlSession& s) {
        if (!LockAccount(s, idx)) return false;
        s.Exec("DELETE FROM email_codes WHERE idx = $1", {idx});
        s.Exec("DELETE FROM login_tickets WHERE idx = $1", {idx});
        s.Exec("DELETE FROM game_stats WHERE idx = $1", {idx});  // off the boards
        s.Exec("DELETE FROM period_stats WHERE idx = $1", {idx});
        BumpBoardVersion(s);
        // The row stays for the ledger and the results; what identifies a person goes.
        s.Exec(
            "UPDATE accounts SET deleted = 1, member_id = $1, email = NULL, google_id = NULL, apple_id = "
            "NULL, "
            "nickname = '', region = '', device = '', public_id = NULL WHERE idx = $2",
            {"deleted:" + std::to_string(idx), idx});
        return true;
    });
}

bool SqlStorage::SetNickname(int64_t idx, const std::string& nickname) {
    return InTx(true, [&](SqlSession& s) {
        // RETURNING shows in one statement whether a live account was changed: no row back means
        // it is unknown or deleted, and then the board version stays untouched.
        if (s.Exec("UPDATE accounts SET nickname = $1 WHERE idx = $2 AND deleted = 0 RETURNING idx",
                   {nickname, idx})
                .empty())
            return false;
        BumpBoardVersion(s);  // the boards show nicknames
        return true;
    });
}

bool SqlStorage::SetPicture(int64_t idx, int pic) {
    return InTx(true, [&](SqlSession& s) {
        if (s.Exec("UPDATE accounts SET pic = $1 WHERE idx = $2 AND deleted = 0 RETURNING idx",
                   {int64_t{pic}, idx})
                .empty())
            return false;
        BumpBoardVersion(s);  // the player pages show pictures
        return true;
    });
}

// Stage and energy are stored as given, without a range check. The board version is not raised, as
// no board row carries them.
bool SqlStorage::SetMission(int64_t idx, int stage, int energy) {
    return InTx(true, [&](SqlSession& s) {
        return !s.Exec(
                     "UPDATE accounts SET mission = $1, mission_energy = $2 WHERE idx = $3 AND deleted = 0 "
                     "RETURNING idx",
                     {int64_t{stage}, int64_t{energy}, idx})
                    .empty();
    });
}

Outcome SqlStorage::EquipCue(int64_t idx, int cue) {
    return InTx(true, [&](SqlSession& s) {
        auto a = LockAccount(s, idx);
        if (!a) return Outcome::NotFound;
        // The range is tested before the shift, because shifting by a negative or too large count
        // is undefined. With cueBits 5 (bits 0 and 2) cue 2 can be equipped, and cue 1 is Invalid.
        if (cue < 0 || cue > 31 || !(a->cueBits & (int64_t{1} << cue))) return Outcome::Invalid;
        s.Exec("UPDATE accounts SET cue_select = $1 WHERE idx = $2", {int64_t{cue}, idx});
        return Outcome::Ok;
    });
}

// Adds delta, which may be negative, to the balance. On PostgreSQL the row lock keeps two charges
// from both starting at the same balance; the result tells what was really applied.
ChipChange SqlStorage::ApplyChips(int64_t idx, int64_t delta, const std::string& reason, bool clampAtZero,
                                  int64_t now) {
    return InTx(true, [&](SqlSession& s) {
        ChipChange c;
        // The balance alone: a charge reads nothing else of the account.
        auto rows = s.Exec(
            std::string("SELECT chips FROM accounts WHERE idx = $1 AND deleted = 0") + s.ForUpdate(), {idx});
        // No live account: the caller gets ChipChange as constructed, with nothing written.
        if (rows.empty()) return c;
        const int64_t chips = rows[0].Int(0);
        c.balance = chips;
        int64_t applied = delta;
        // With 100 chips and a delta of -150, clamping applies -100 and leaves 0; without clamping
        // the answer is NotEnough with the balance still 100.
        if (chips + delta < 0) {
            if (!clampAtZero) {
                c.outcome = Outcome::NotEnough;
                return c;
            }
            applied = -chips;
        }
        c.outcome = Outcome::Ok;
        c.applied = applied;
        c.balance = chips + applied;
        // A change of nothing, such as a clamped charge on an empty balance, leaves no ledger row.
        if (applied != 0) {
            s.Exec("UPDATE accounts SET chips = $1 WHERE idx = $2", {c.balance, idx});
            WriteLedger(s, idx, applied, reason, c.balance, now);
        }
        return c;
    });
}

ChipChange SqlStorage::BuyItem(int64_t idx, const Purchase& p, int64_t now) {
    return InTx(true, [&](SqlSession& s) {
        ChipChange c;
        auto a = LockAccount(s, idx);
        if (!a) return c;
        c.balance = a->chips;
        const bool cue = p.kind == Purchase::Kind::Cue;
        const int64_t owned = cue ? a->cueBits : a->skillBits;
        // p.item is a bit position in the 64-bit mask; the shift is defined only for 0 to 63.
        const int64_t bit = int64_t{1} << p.item;
        // Tested before the item set: an owned bit is masked out of sentBits there, so a repeated
        // purchase would otherwise come back as BadItemSet. Example with owned 0b0011 and item 2:
        // sent bits 0b0111 or 0b0100 leave 0b0100 and pass, while 0b1100 leaves two bits and is
        // refused.
        if (owned & bit) {
            c.outcome = Outcome::AlreadyOwned;
        } else if ((p.sentBits & ~owned) != bit) {
            // The client may not know of an item bought a moment ago on another request, but it must
            // not add anything besides the item paid for.
            c.outcome = Outcome::BadItemSet;
        } else if (a->level < p.minLevel) {
            c.outcome = Outcome::LevelTooLow;
        } else if (a->chips < p.price) {
            c.outcome = Outcome::NotEnough;
        } else {
            c.outcome = Outcome::Ok;
            c.applied = -p.price;
            c.balance = a->chips - p.price;
            // The chips and the item change in one UPDATE. The mask written is the stored one plus
            // the new bit, not the client's, so items missing from sentBits are kept.
            s.Exec(std::string("UPDATE accounts SET chips = $1, ") + (cue ? "cue_bits" : "skill_bits") +
                       " = $2 WHERE idx = $3",
                   {c.balance, owned | bit, idx});
            // The reason names the kind and the item, for example "buy_cue:3", and the amount is
            // negative.
            WriteLedger(s, idx, -p.price, (cue ? "buy_cue:" : "buy_skill:") + std::to_string(p.item),
                        c.balance, now);
        }
        return c;
    });
}

// Adds one match to the totals, the history, the period boards, the account and the ledger in one
// transaction. The account's lock is held throughout, so two results of one player cannot both add
// to the same old totals.
MatchOutcome SqlStorage::RecordMatch(int64_t idx, const MatchReport& r,
                                     const std::function<int(int64_t)>& levelOf, int64_t now) {
    return InTx(true, [&](SqlSession& s) {
        MatchOutcome m;
        auto a = LockAccount(s, idx);
        if (!a) return m;
        m.chips = a->chips;
        // Checked before the first write, so a refusal leaves nothing behind: 50 chips and a match
        // costing 80 give NotEnough with the balance still 50.
        if (a->chips + r.chip < 0) {
            m.outcome = Outcome::NotEnough;
            return m;
        }
        auto rows = s.Exec(
            "SELECT total, win, miss, highrun, bankshot, score, inning FROM game_stats WHERE idx = $1 AND "
            "mode = $2",
            {idx, int64_t{r.mode}});
        GameStats g;
        g.mode = r.mode;
        if (!rows.empty()) g = ToStats(r.mode, rows[0]);
        g.total += 1;
        g.win += r.win;
        g.miss += r.miss;
        // The high run is a best value, not a sum, so the larger of the two is kept.
        g.highrun = std::max(g.highrun, r.highrun);
        g.bankshot += r.bankshot;
        g.score += r.score;
        g.inning += r.inning;
        // idx and mode stand last so that the same list fits both statements below: they are $8
        // and $9 in the INSERT as well as in the WHERE of the UPDATE.
        std::vector<SqlValue> values{g.total, g.win,    g.miss, g.highrun,      g.bankshot,
                                     g.score, g.inning, idx,    int64_t{r.mode}};
        if (rows.empty()) {
            s.Exec(
                "INSERT INTO game_stats (total, win, miss, highrun, bankshot, score, inning, idx, mode) "
                "VALUES "
                "($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                values);
        } else {
            s.Exec(
                "UPDATE game_stats SET total = $1, win = $2, miss = $3, highrun = $4, bankshot = $5, score = "
                "$6, "
                "inning = $7 WHERE idx = $8 AND mode = $9",
                values);
        }
        s.Exec(
            "INSERT INTO match_results (idx, mode, win, miss, highrun, bankshot, score, inning, exp, chip, "
            "at) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)",
            {idx, int64_t{r.mode}, r.win, r.miss, r.highrun, r.bankshot, r.score, r.inning, r.exp, r.chip,
             now});
        // Each period may be listed only once: a second entry would find the row just written and
        // add the match again.
        for (const BoardPeriod& p : r.periods) {
            std::vector<SqlValue> key{int64_t{p.kind}, p.start, int64_t{r.mode}, idx};
            auto prow = s.Exec(
                "SELECT win, inning, score FROM period_stats WHERE kind = $1 AND start = $2 AND mode = $3 "
                "AND idx = $4",
                key);
            // The new totals: stored win 3, inning 40 and score 90 plus a match of 1, 12 and 30
            // make 4, 52 and 120. Without a row the match itself is the total.
            std::vector<SqlValue> v{prow.empty() ? r.win : prow[0].Int(0) + r.win,
                                    prow.empty() ? r.inning : prow[0].Int(1) + r.inning,
                                    prow.empty() ? r.score : prow[0].Int(2) + r.score};
            // Puts the key behind the three totals, which makes it $4 to $7 in both the INSERT and
            // the UPDATE.
            v.insert(v.end(), key.begin(), key.end());
            s.Exec(prow.empty()
                       ? "INSERT INTO period_stats (win, inning, score, kind, start, mode, idx) VALUES "
                         "($1, $2, $3, $4, $5, $6, $7)"
                       : "UPDATE period_stats SET win = $1, inning = $2, score = $3 WHERE kind = $4 AND "
                         "start = $5 AND mode = $6 AND idx = $7",
                   v);
        }
        // The level is derived anew from the total experience. levelOf runs while the account is
        // locked and may be called again on a retry, so it should be quick and free of side
        // effects.
        const int64_t exp = a->exp + r.exp;
        m.chips = a->chips + r.chip;
        s.Exec("UPDATE accounts SET exp = $1, level = $2, chips = $3 WHERE idx = $4",
               {exp, int64_t{levelOf(exp)}, m.chips, idx});
        // A match that neither pays nor costs chips writes no ledger row.
        if (r.chip != 0) WriteLedger(s, idx, r.chip, "match_result", m.chips, now);
        BumpBoardVersion(s);
        m.outcome = Outcome::Ok;
        m.stats = g;
        return m;
    });
}

std::vector<GameStats> SqlStorage::GetStats(int64_t idx) {
    return Run([&](SqlSession& s) {
        // The index is the mode, and there are two slots whether or not the games were played; a
        // mode without a row keeps the default statistics.
        std::vector<GameStats> out(2);
        out[1].mode = 1;
        auto rows = s.Exec(
            "SELECT total, win, miss, highrun, bankshot, score, inning, mode FROM game_stats WHERE idx = $1",
            {idx});
        for (const auto& r : rows) {
            int64_t mode = r.Int(7);
            // The mode is used as an index into the two slots, so a row with another value is
            // passed over.
            if (mode == 0 || mode == 1) out[mode] = ToStats(static_cast<int>(mode), r);
        }
        return out;
    });
}

namespace {

// The account with its statistics rows (one row per ball game played, or one of NULLs) and the board
// version, in one statement: one snapshot, and on PostgreSQL one round trip. The ranks are not
// counted here: the counts' subplans would cost every call their set-up, needed or not.
constexpr const char* kSummarySql =
    "SELECT a.idx, a.member_id, a.stat, COALESCE(a.email, ''), COALESCE(a.google_id, ''), "
    "COALESCE(a.apple_id, ''), a.nickname, a.pic, a.flag, a.region, a.exp, a.level, a.chips, a.cue_select, "
    "a.cue_bits, a.skill_bits, a.mission, a.mission_energy, COALESCE(a.public_id, ''), "
    "(SELECT version FROM board_version), s.total, s.win, s.miss, s.highrun, s.bankshot, s.score, s.inning, "
    "s.mode FROM accounts a LEFT JOIN game_stats s ON s.idx = a.idx WHERE a.idx = $1 AND a.deleted = 0";

}  // namespace

// The summary's rows read (empty: no live account); nullopt when the caller is refused. Ranks a
// current kept board knows are filled in; the others stay -1 and are listed in `uncounted`.
std::optional<AccountSummary> SqlStorage::SummaryOf(const SqlRows& rows, int64_t idx,
                                                    const std::function<bool(const Account&)>& admit,
                                                    std::vector<int>* uncounted) {
    // Positions in kSummarySql and kSummariesSql: the account takes 0 to 18, the version 19, the
    // seven statistics 20 to 26 and their mode 27.
    constexpr size_t kVersion = 19, kStats = 20, kMode = 27;  // after the account's columns
    if (rows.empty()) return std::nullopt;
    // The join repeats the account on each of its rows, so the first is enough. A rank of -1 means
    // that none is known.
    AccountSummary out{ToAccount(rows[0]), std::vector<GameStats>(2), {-1, -1}};
    if (!admit(out.account)) return std::nullopt;  // nothing counted for a refused caller
    out.stats[1].mode = 1;
    const int64_t version = rows[0].Int(kVersion);
    for (const SqlRow& r : rows) {
        // An account without any statistics still yields one row from the LEFT JOIN, with NULL in
        // place of the mode.
        if (r.IsNull(kMode)) continue;
        const int64_t mode = r.Int(kMode);
        if (mode == 0 || mode == 1)
            out.stats[static_cast<size_t>(mode)] = ToStats(static_cast<int>(mode), r, kStats);
    }
    for (const GameStats& g : out.stats) {
        // A game never played gets no rank and is not listed for counting either.
        if (g.total <= 0) continue;
        // The version came from the same statement as the statistics, so a board of that version
        // belongs to the same state as the totals shown beside it.
        if (auto board = m_boards.Current(g.mode, BoardPeriod{}, version)) {
            auto it = board->position.find(idx);
            if (it != board->position.end())
                out.ranks[static_cast<size_t>(g.mode)] = board->rows[it->second].rank;
        } else {
            // Only a mode without a current board is left to the caller. A player missing from a
            // current board keeps -1 and is not counted.
            uncounted->push_back(g.mode);
        }
    }
    return out;
}

std::optional<AccountSummary> SqlStorage::GetAccountSummary(
    int64_t idx, const std::function<bool(const Account&)>& admit) {
    return Run([&](SqlSession& s) -> std::optional<AccountSummary> {
        std::vector<int> uncounted;
        auto out = SummaryOf(s.Exec(kSummarySql, {idx}), idx, admit, &uncounted);
        // `out` holds a value whenever this loop has a turn, since SummaryOf returns nullopt
        // before it lists any mode.
        for (int mode : uncounted) {
            const GameStats& g = out->stats[static_cast<size_t>(mode)];
            out->ranks[static_cast<size_t>(mode)] =
                CountAhead(s, mode, BoardPeriod{}, idx, g.score, g.inning);
        }
        return out;
    });
}

// The start-up reads one loop asked for in one turn of it, sent as one statement when the turn ends:
// the database looks up many accounts in one statement for little more than the cost of one.
struct SqlStorage::LoopReads : AsyncReads {
    // One caller's question, with the check that decides on its answer and the callback that takes
    // it.
    struct Waiting {
        int64_t idx;
        std::function<bool(const Account&)> admit;
        SummaryDone done;
    };
    explicit LoopReads(std::unique_ptr<PgPipeline> p) : pipe(std::move(p)) {}
    std::unique_ptr<PgPipeline> pipe;
    // The questions of the current turn. Nothing locks the list, so it has to be used from the
    // loop's own thread.
    std::vector<Waiting> waiting;
};

// nullptr tells the caller that there are no asynchronous reads here and that GetAccountSummary
// has to be used. Otherwise the caller owns the object, which must outlive the reads made through
// it.
std::unique_ptr<AsyncReads> SqlStorage::OpenAsyncReads(boost::asio::io_context& loop) {
    if (!m_asyncReads) return nullptr;
    return std::make_unique<LoopReads>(m_asyncReads(loop));
}

namespace {

// As kSummarySql, for every account of an array ("{1,2,3}").
constexpr const char* kSummariesSql =
    "SELECT a.idx, a.member_id, a.stat, COALESCE(a.email, ''), COALESCE(a.google_id, ''), "
    "COALESCE(a.apple_id, ''), a.nickname, a.pic, a.flag, a.region, a.exp, a.level, a.chips, a.cue_select, "
    "a.cue_bits, a.skill_bits, a.mission, a.mission_energy, COALESCE(a.public_id, ''), "
    "(SELECT version FROM board_version), s.total, s.win, s.miss, s.highrun, s.bankshot, s.score, s.inning, "
    "s.mode FROM accounts a LEFT JOIN game_stats s ON s.idx = a.idx "
    "WHERE a.idx = ANY($1::bigint[]) AND a.deleted = 0";

// One summary read and admitted, the ranks no kept board knew still to count, one after the other.
struct PendingSummary {
    // Not owned: the pipeline belongs to the LoopReads the question came through.
    PgPipeline* via;
    int64_t idx;
    AccountSummary summary;
    std::vector<int> uncounted;
    Storage::SummaryDone done;

    // Each call sends one count and its answer calls Next again, until the list is empty and the
    // summary is delivered. The shared pointer keeps the state alive between answers, and each
    // path ends in a single call of done.
    static void Next(std::shared_ptr<PendingSummary> p) {
        if (p->uncounted.empty()) return p->done(std::move(p->summary), nullptr);
        const int mode = p->uncounted.back();
        const GameStats& g = p->summary.stats[static_cast<size_t>(mode)];
        Statement q = CountAheadStatement(mode, BoardPeriod{}, p->idx, g.score, g.inning);
        // Copied out first, because the call below moves p into the callback.
        PgPipeline* via = p->via;
        via->Exec(q.sql, q.params, [p = std::move(p), mode](SqlRows rows, std::exception_ptr error) mutable {
            if (error) return p->done(std::nullopt, error);
            try {
                p->summary.ranks[static_cast<size_t>(mode)] = rows.at(0).Int(0);
            } catch (...) {
                // A bad answer is handed to the caller as an error instead of being thrown into
                // the pipeline that runs this callback.
                return p->done(std::nullopt, std::current_exception());
            }
            // The mode leaves the list only after its rank is stored; the next round then takes
            // the one before it.
            p->uncounted.pop_back();
            Next(std::move(p));
        });
    }
};

}  // namespace

void SqlStorage::GetAccountSummaryAsync(AsyncReads& via, int64_t idx,
                                        std::function<bool(const Account&)> admit, SummaryDone done) {
    // Only reads this storage opened come back here.
    auto& reads = static_cast<LoopReads&>(via);
    // The first question of a turn schedules the sending and later ones only join the list. That
    // relies on SendSummaries leaving the list empty, so that the next first question makes the
    // size 1 again.
    reads.waiting.push_back({idx, std::move(admit), std::move(done)});
    if (reads.waiting.size() == 1) reads.pipe->Defer([this, &reads] { SendSummaries(reads); });
}

void SqlStorage::SendSummaries(LoopReads& reads) {
    // Shared because the questions must live until the database answers, while reads.waiting
    // already gathers the next turn's.
    auto waiting = std::make_shared<std::vector<LoopReads::Waiting>>(std::move(reads.waiting));
    // A moved-from vector need not be empty, and the test for size 1 in GetAccountSummaryAsync
    // depends on it being so.
    reads.waiting.clear();
    if (waiting->empty()) return;
    PgPipeline* pipe = reads.pipe.get();
    std::string ids;
    // Only several questions need the array text; idx 4, 9 and 4 become "{4,9,4}". The size test
    // puts a comma before each number but the first, as the brace alone has length 1.
    if (waiting->size() > 1) {
        ids = "{";
        for (const auto& w : *waiting) ids += (ids.size() > 1 ? "," : "") + std::to_string(w.idx);
        ids += "}";
    }
    auto answer = [this, pipe, waiting](SqlRows rows, std::exception_ptr error) {
        std::unordered_map<int64_t, SqlRows> byIdx;
        if (!error) {
            try {
                // One account has a row for each game played, so rows are grouped by column 0, the
                // idx.
                for (SqlRow& r : rows) byIdx[r.Int(0)].push_back(std::move(r));
            } catch (...) {
                error = std::current_exception();
            }
        }
        for (auto& w : *waiting) {
            // The statement was shared, so its failure is reported to every caller that waited on
            // it.
            if (error) {
                w.done(std::nullopt, error);
                continue;
            }
            // Made before the summary is read, because SummaryOf writes the modes still to count
            // straight into its list.
            auto p = std::make_shared<PendingSummary>(PendingSummary{pipe, w.idx, {}, {}, std::move(w.done)});
            std::optional<AccountSummary> summary;
            std::exception_ptr failed;
            try {
                // The rows are copied out of the map, not moved, so an account asked for twice in
                // one turn is answered twice, each time with that caller's own admit. A missing
                // entry becomes an empty result: no live account.
                auto it = byIdx.find(w.idx);
                summary =
                    SummaryOf(it == byIdx.end() ? SqlRows{} : it->second, w.idx, w.admit, &p->uncounted);
            } catch (...) {
                failed = std::current_exception();
            }
            // With `failed` null this is no error but a missing account or a refused caller; done
            // gets nullopt and no exception.
            if (failed || !summary) {
                p->done(std::nullopt, failed);
            } else {
                p->summary = std::move(*summary);
                PendingSummary::Next(std::move(p));
            }
        }
    };
    if (waiting->size() == 1)
        pipe->Exec(kSummarySql, {waiting->front().idx}, std::move(answer));
    else
        pipe->Exec(kSummariesSql, {ids}, std::move(answer));
}

// Ordered by id rather than by time, as several entries can share the same time.
std::vector<LedgerEntry> SqlStorage::GetLedger(int64_t idx) {
    return Run([&](SqlSession& s) {
        std::vector<LedgerEntry> out;
        for (const auto& r :
             s.Exec("SELECT amount, reason, balance_after, at FROM chip_ledger WHERE idx = $1 ORDER BY id",
                    {idx})) {
            out.push_back({r.Int(0), r.Text(1), r.Int(2), r.Int(3)});
        }
        return out;
    });
}

Outcome SqlStorage::StoreEmailCode(int64_t idx, const std::string& email, const std::string& hash,
                                   const std::string& salt, int64_t now, int64_t ttl, int64_t minInterval,
                                   int tries) {
    return InTx(true, [&](SqlSession& s) {
        if (!LockAccount(s, idx)) return Outcome::NotFound;
        auto rows = s.Exec("SELECT sent_at FROM email_codes WHERE idx = $1", {idx});
        // With a minimum interval of 60 and a code sent at 1000, a request at 1059 is TooSoon and
        // one at 1060 goes through. Nothing is changed by a refusal, so the old code keeps
        // working.
        if (!rows.empty() && now - rows[0].Int(0) < minInterval) return Outcome::TooSoon;
        // A new code replaces the old one along with its expiry and its number of tries. idx is
        // last so that the list fits both the INSERT and the UPDATE.
        std::vector<SqlValue> values{email, hash, salt, now + ttl, int64_t{tries}, now, idx};
        if (rows.empty()) {
            s.Exec(
                "INSERT INTO email_codes (email, code_hash, salt, expires_at, tries_left, sent_at, idx) "
                "VALUES "
                "($1, $2, $3, $4, $5, $6, $7)",
                values);
        } else {
            s.Exec(
                "UPDATE email_codes SET email = $1, code_hash = $2, salt = $3, expires_at = $4, tries_left = "
                "$5, "
                "sent_at = $6 WHERE idx = $7",
                values);
        }
        return Outcome::Ok;
    });
}

// Checks the stored code and, on a match, uses it up and may confirm the address, all under the
// account's lock so that one code cannot be used by two requests at once.
Outcome SqlStorage::ConsumeEmailCode(int64_t idx, const std::string& email,
                                     const std::function<bool(const CodeRow&)>& matches, bool confirmAddress,
                                     int64_t now) {
    return InTx(true, [&](SqlSession& s) {
        if (!LockAccount(s, idx)) return Outcome::NotFound;
        auto rows = s.Exec(
            "SELECT email, code_hash, salt, expires_at, tries_left FROM email_codes WHERE idx = $1", {idx});
        if (rows.empty()) return Outcome::NoCode;
        CodeRow code{rows[0].Text(0), rows[0].Text(1), rows[0].Text(2)};
        // Expired, out of tries and sent to another address all give the same NoCode. A code whose
        // expiry equals `now` is already expired.
        if (rows[0].Int(3) <= now || rows[0].Int(4) <= 0 || code.email != email) return Outcome::NoCode;
        if (!matches(code)) {
            // Returned, not thrown, so the lost try is committed. With 3 tries, three wrong codes
            // bring the count to 0 and the fourth attempt gets NoCode even if it is right.
            s.Exec("UPDATE email_codes SET tries_left = tries_left - 1 WHERE idx = $1", {idx});
            return Outcome::WrongCode;
        }
        if (confirmAddress) {
            // Taken is answered before the code is used up, so the code and its tries remain as
            // they were.
            auto owner = s.Exec("SELECT idx FROM accounts WHERE email = $1 AND idx <> $2", {email, idx});
            if (!owner.empty()) return Outcome::Taken;
            // A Google or Apple account that adds an address stays signed in by its own service.
            s.Exec(
                "UPDATE accounts SET email = $1, stat = CASE WHEN stat IN ($2, $3) THEN stat ELSE $4 END "
                "WHERE idx = $5",
                {email, int64_t{kStatGoogle}, int64_t{kStatApple}, int64_t{kStatEmail}, idx});
        }
        // A used code is gone; keep its send time so the one-mail-a-minute rule still holds.
        s.Exec("UPDATE email_codes SET tries_left = 0, code_hash = '' WHERE idx = $1", {idx});
        // Ends the tickets issued before, so a caller that wants one for this login has to store
        // it after this call, not before.
        s.Exec("DELETE FROM login_tickets WHERE idx = $1", {idx});
        return Outcome::Ok;
    });
}

void SqlStorage::StoreTicket(const std::string& hash, int64_t idx, const std::string& email, int64_t now,
                             int64_t expires) {
    InTx(true, [&](SqlSession& s) {
        // Clears only this account's expired tickets. Those still valid stay, so an account can
        // hold several at a time.
        s.Exec("DELETE FROM login_tickets WHERE idx = $1 AND expires_at <= $2", {idx, now});
        s.Exec("INSERT INTO login_tickets (token_hash, idx, email, expires_at) VALUES ($1, $2, $3, $4)",
               {hash, idx, email, expires});
    });
}

// The hash is compared as StoreTicket received it. The account and the address must match too, and
// a ticket expiring exactly at `now` no longer counts, in line with the sweep in StoreTicket.
bool SqlStorage::TicketValid(const std::string& hash, int64_t idx, const std::string& email, int64_t now) {
    return Run([&](SqlSession& s) {
        return !s.Exec(
                     "SELECT 1 FROM login_tickets WHERE token_hash = $1 AND idx = $2 AND email = $3 AND "
                     "expires_at > $4",
                     {hash, idx, email, now})
                    .empty();
    });
}

// nullopt means the claim is the caller's, who must do the work and call FinishRequest. A value
// means the id was claimed before: with `done` it carries the stored reply, without it the first
// call has not finished.
std::optional<RequestReply> SqlStorage::ClaimRequest(int64_t idx, const std::string& requestId,
                                                     const std::string& path, int64_t now) {
    return InTx(true, [&](SqlSession& s) -> std::optional<RequestReply> {
        static const std::string kFind =
            "SELECT path, status, body FROM request_replies WHERE idx = $1 AND request_id = $2";
        SqlRows rows;
        if (s.dialect() == Dialect::Sqlite) {
            // The transaction holds the database's write lock from its start, so looking first is
            // safe, and cheaper than an insert that returns rows (SQLite keeps those in a table of
            // their own).
            if (t_claim.Is(this, idx, requestId)) return RequestReply{t_claim.path, false, 0, ""};
            rows = s.Exec(kFind, {idx, requestId});
            if (rows.empty()) {
                // Only inside InOneTransaction can the row wait for its reply. Otherwise the claim
                // has to be in the table when this method commits, or a repeated request would not
                // see it. The thread has one slot, so a transaction can hold one unfinished claim.
                if (t_ambient.owner == this && t_ambient.write) {
                    t_claim = PendingClaim{this, idx, requestId, path, now};
                } else {
                    s.Exec("INSERT INTO request_replies (idx, request_id, path, at) VALUES ($1, $2, $3, $4)",
                           {idx, requestId, path, now});
                }
                return std::nullopt;
            }
        } else {
            // Two servers claiming at once: the database's key lets exactly one insert through.
            auto claimed = s.Exec(
                "INSERT INTO request_replies (idx, request_id, path, at) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT (idx, request_id) DO NOTHING RETURNING idx",
                {idx, requestId, path, now});
            // A returned row means this insert won. If another transaction holds the same key
            // uncommitted, PostgreSQL makes the insert wait for its outcome first.
            if (!claimed.empty()) return std::nullopt;
            rows = s.Exec(kFind, {idx, requestId});
        }
        RequestReply r;
        if (rows.empty()) return r;  // forgotten in between: treat as still running
        r.path = rows[0].Text(0);
        // The status column stays NULL until FinishRequest fills it, which is how a running
        // request is told from a finished one.
        r.done = !rows[0].IsNull(1);
        r.status = r.done ? static_cast<int>(rows[0].Int(1)) : 0;
        r.body = rows[0].Text(2);
        return r;
    });
}

void SqlStorage::FinishRequest(int64_t idx, const std::string& requestId, int status,
                               const std::string& body) {
    InTx(true, [&](SqlSession& s) {
        // The claim is still only in memory, so claim and reply are inserted together as one row.
        if (t_claim.Is(this, idx, requestId)) {
            s.Exec(
                "INSERT INTO request_replies (idx, request_id, path, at, status, body) VALUES ($1, $2, $3, "
                "$4, "
                "$5, $6)",
                {idx, requestId, t_claim.path, t_claim.at, int64_t{status}, body});
            // Emptied so that a later FinishRequest in the same transaction takes the UPDATE below
            // instead of inserting the key twice.
            t_claim = PendingClaim{};
            return;
        }
        // The claim was committed on its own earlier. If ForgetRequests has swept it since, this
        // matches no row and the reply is not kept.
        s.Exec("UPDATE request_replies SET status = $1, body = $2 WHERE idx = $3 AND request_id = $4",
               {int64_t{status}, body, idx, requestId});
    });
}

namespace {

// Sets the thread's ambient transaction for one scope, and puts back the one before.
struct AmbientScope {
    explicit AmbientScope(Ambient a) : saved(t_ambient) { t_ambient = a; }
    // Runs when an exception passes through as well, so the thread never keeps a pointer to a
    // session whose transaction has ended.
    ~AmbientScope() { t_ambient = saved; }
    Ambient saved;
};

}  // namespace

void SqlStorage::InOneTransaction(const std::function<void()>& fn) {
    // Already inside one: fn simply runs and commits or fails with the outer transaction.
    if (t_ambient.owner == this && t_ambient.write) return fn();
    // With group commit the transaction runs on whichever thread leads the batch: the scope is set
    // there, around this task alone.
    InTx(true, [&](SqlSession& s) {
        AmbientScope scope(Ambient{this, &s, true});
        // A claim never finished (the change threw) is undone with the change.
        struct ForgetClaim {
            ~ForgetClaim() { t_claim = PendingClaim{}; }
        } forget;
        // May be called more than once, since InTx repeats a busy transaction from the start; each
        // run begins with an empty claim.
        fn();
    });
}

void SqlStorage::InOneRead(const std::function<void()>& fn) {
    // Only where a read transaction is cheap (SQLite, the one with group commit): on PostgreSQL a
    // lone read commits by itself in one round trip, and BEGIN and COMMIT would add two.
    if (t_ambient.owner == this || !m_writes) return fn();
    InTx(false, [&](SqlSession& s) {
        AmbientScope scope(Ambient{this, &s, false});
        fn();
    });
}

// Goes by the time of the claim, finished or not. A swept id can be claimed anew and its work
// would run again, so `before` has to lie further back than any repeat still expected.
void SqlStorage::ForgetRequests(int64_t before) {
    InTx(true, [&](SqlSession& s) { s.Exec("DELETE FROM request_replies WHERE at < $1", {before}); });
}

// Reads the named values, lets `change` edit them and writes them back in one transaction. Empty
// text stands for "not there" both ways: a missing or expired value arrives empty, and one left
// empty is deleted. The keys must be distinct, and `change` may be called again on a retry.
void SqlStorage::ChangeShared(const std::vector<std::string>& keys, int64_t now, int64_t expiresAt,
                              const std::function<void(std::vector<std::string>&)>& change) {
    // Locks taken in one order everywhere, so two servers changing the same pair never deadlock.
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts positions, not the keys, so `change` still sees the values in the caller's order: for
    // the keys "b" and "a" the order is 1, 0.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    InTx(true, [&](SqlSession& s) {
        // SQLite's write transaction already locks the whole database: no row to lock first.
        const bool lockRows = s.dialect() != Dialect::Sqlite;
        std::vector<std::string> values(keys.size());
        // Where rows are locked, each key will have a row, if only a placeholder, by the time
        // `change` runs. On SQLite this turns true only for rows that are found.
        std::vector<bool> stored(keys.size(), lockRows);
        std::vector<int64_t> expiry(keys.size(), -1);
        for (size_t i : order) {
            // A row is there to lock; a sweep deleting it in between only means trying again.
            for (;;) {
                if (lockRows) {
                    s.Exec(
                        "INSERT INTO shared_state (name, value, expires_at) VALUES ($1, '', 0) "
                        "ON CONFLICT (name) DO NOTHING",
                        {keys[i]});
                }
                auto rows = s.Exec(
                    std::string("SELECT value, expires_at FROM shared_state WHERE name = $1") + s.ForUpdate(),
                    {keys[i]});
                // Where rows are locked, a missing one was swept after the insert, so insert it
                // again. On SQLite it simply does not exist, and the value stays empty.
                if (rows.empty()) {
                    if (lockRows) continue;
                    break;
                }
                stored[i] = true;
                const int64_t at = rows[0].Int(1);
                expiry[i] = at;
                // An expiry of 0 means never, any other expires once `now` reaches it. An expired
                // row reads as empty but remains locked, and is updated or deleted below.
                values[i] = at != 0 && at <= now ? std::string() : rows[0].Text(0);
                break;
            }
        }
        change(values);
        for (size_t i : order) {
            if (values[i].empty()) {
                // This also takes away a placeholder inserted above for a key that `change` left
                // empty.
                if (stored[i]) s.Exec("DELETE FROM shared_state WHERE name = $1", {keys[i]});
            } else if (stored[i] && expiry[i] == expiresAt) {
                // The same expiry (many changes a second): the expiry index is left alone.
                s.Exec("UPDATE shared_state SET value = $1 WHERE name = $2", {values[i], keys[i]});
            } else if (stored[i]) {
                s.Exec("UPDATE shared_state SET value = $1, expires_at = $2 WHERE name = $3",
                       {values[i], expiresAt, keys[i]});
            } else {
                // Reached on SQLite alone, for a key that had no row; elsewhere the placeholder
                // makes it an update.
                s.Exec("INSERT INTO shared_state (value, expires_at, name) VALUES ($1, $2, $3)",
                       {values[i], expiresAt, keys[i]});
            }
        }
    });
}

void SqlStorage::ForgetShared(int64_t now) {
    InTx(true, [&](SqlSession& s) {
        // Uses the same limits as ChangeShared, so a row goes only when it would already read as
        // empty there; 0 never expires.
        s.Exec("DELETE FROM shared_state WHERE expires_at <> 0 AND expires_at <= $1", {now});
    });
}

void SqlStorage::AddPresence(const std::string& mode, const std::string& field, int64_t delta) {
    InTx(true, [&](SqlSession& s) {
        // One statement adds to the stored count, so parallel changes are not lost, and the count
        // never drops below 0. $3 is the clamped start of a new row and $4 the raw delta: a count
        // of 2 and a delta of -5 give 0, as does no row and -5.
        s.Exec(
            "INSERT INTO presence (mode, field, count) VALUES ($1, $2, $3) ON CONFLICT (mode, field) DO "
            "UPDATE "
            "SET count = CASE WHEN presence.count + $4 < 0 THEN 0 ELSE presence.count + $4 END",
            {mode, field, std::max<int64_t>(delta, 0), delta});
    });
}

void SqlStorage::SetPresence(const std::string& mode, const std::string& field, int64_t count) {
    InTx(true, [&](SqlSession& s) {
        // Sets the count whatever was there before; a negative one is stored as 0.
        s.Exec(
            "INSERT INTO presence (mode, field, count) VALUES ($1, $2, $3) ON CONFLICT (mode, field) DO "
            "UPDATE "
            "SET count = $3",
            {mode, field, std::max<int64_t>(count, 0)});
    });
}

std::map<std::string, int64_t> SqlStorage::GetPresence(const std::string& mode) {
    return Run([&](SqlSession& s) {
        std::map<std::string, int64_t> out;
        for (const auto& r : s.Exec("SELECT field, count FROM presence WHERE mode = $1", {mode}))
            out[r.Text(0)] = r.Int(1);
        return out;
    });
}

// One number for all boards: a different value says that something shown on a board may have
// changed, not which board.
int64_t SqlStorage::BoardsVersion() {
    return Run([&](SqlSession& s) { return BoardVersion(s); });
}

std::vector<ResultRow> SqlStorage::RecentResults(int64_t idx, int limit) {
    // Newest first, with the id deciding between results of the same time. A negative limit is
    // made 0, because SQLite would read it as no limit and PostgreSQL would reject it.
    return Run([&](SqlSession& s) {
        std::vector<ResultRow> out;
        for (const auto& r :
             s.Exec("SELECT mode, win, score, inning, highrun, at FROM match_results WHERE idx = $1 "
                    "ORDER BY at DESC, id DESC LIMIT $2",
                    {idx, int64_t{std::max(limit, 0)}})) {
            ResultRow row;
            row.mode = static_cast<int>(r.Int(0));
            row.win = r.Int(1);
            row.score = r.Int(2);
            row.inning = r.Int(3);
            row.highrun = r.Int(4);
            row.at = r.Int(5);
            out.push_back(row);
        }
        return out;
    });
}

int64_t SqlStorage::BoardVersion(SqlSession& s) {
    return s.Exec("SELECT version FROM board_version", {}).at(0).Int(0);
}

// The kept board holds all players and is cut to the limit only afterwards, so one board serves
// every limit.
std::vector<RankRow> SqlStorage::Leaderboard(int mode, const BoardPeriod& period, int limit) {
    auto board = Run([&](SqlSession& s) {
        // The version is read before the board: a board built after a later write is only newer.
        return m_boards.Get(mode, period, BoardVersion(s), [&] {
            BoardSource src = SourceOf(mode, period);
            auto rows =
                s.Exec(std::string("SELECT ") + kRankColumns + " FROM " + src.table +
                           " s JOIN accounts a ON a.idx = s.idx WHERE " + src.where + " AND a.deleted = 0",
                       src.params);
            std::vector<RankRow> out;
            out.reserve(rows.size());
            for (const auto& r : rows) out.push_back(ToRank(r));
            // Points, then the average (no innings is an average of 0), then the older account; sorted
            // here rather than by the database, which would sort on an expression outside its index.
            auto average = [](const RankRow& r) {
                return r.inning > 0 ? static_cast<double>(r.jumsu) / static_cast<double>(r.inning) : 0.0;
            };
            // Must stay the same order as in CountAheadStatement, or a counted rank would disagree
            // with the board. With 50 points each, 20 innings (2.5) come before 25 innings (2.0),
            // and the idx settles a full tie.
            std::sort(out.begin(), out.end(), [&](const RankRow& x, const RankRow& y) {
                if (x.jumsu != y.jumsu) return x.jumsu > y.jumsu;
                const double ax = average(x), ay = average(y);
                if (ax != ay) return ax > ay;
                return x.idx < y.idx;
            });
            return out;
        });
    });
    // A negative limit gives no rows, and one beyond the board gives the whole board.
    const size_t n = std::min(board->rows.size(), static_cast<size_t>(std::max(limit, 0)));
    return {board->rows.begin(), board->rows.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::optional<RankRow> SqlStorage::RankOf(int64_t idx, int mode, const BoardPeriod& period) {
    return Run([&](SqlSession& s) -> std::optional<RankRow> {
        // A current kept board answers at once. A stale one is not rebuilt here: the rank after each
        // result (for the one who played) would otherwise cost a whole board per result.
        if (auto board = m_boards.Current(mode, period, BoardVersion(s))) {
            auto it = board->position.find(idx);
            // A current board lists every live player with a row, so absence is already the answer
            // and no query is needed.
            if (it == board->position.end()) return std::nullopt;
            return board->rows[it->second];
        }
        BoardSource src = SourceOf(mode, period);
        std::vector<SqlValue> mine = src.params;
        // The player's idx follows the source's own parameters, which makes it $2 on the all-time
        // board and $4 on a period board.
        mine.push_back(idx);
        auto rows = s.Exec(std::string("SELECT ") + kRankColumns + " FROM " + src.table +
                               " s JOIN accounts a ON a.idx = s.idx WHERE " + src.where +
                               " AND s.idx = " + Param(mine) + " AND a.deleted = 0",
                           mine);
        if (rows.empty()) return std::nullopt;
        RankRow me = ToRank(rows[0]);
        // The row came back with rank 0 as a placeholder. The count uses the points and innings
        // just read, so the rank fits the figures shown with it.
        me.rank = CountAhead(s, mode, period, idx, me.jumsu, me.inning);
        return me;
    });
}

bool SqlStorage::Healthy() {
    try {
        // Taking a session can fail too, for example when no connection can be made; the handler
        // below reports that as false instead of throwing.
        auto s = m_pool.Acquire();
        bool ok = s->Healthy();
        if (!ok) s.MarkBroken();
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace backend
