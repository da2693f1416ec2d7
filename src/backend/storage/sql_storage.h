/*
 * Serves accounts, chips, match results, ranking boards, request replies and shared values from
 * one SQL database through a pool of sessions. The public calls carry out the Storage interface,
 * and the private templates InTx and Run hand a function an SqlSession, InTx adding the
 * transaction and its retries. Group commit and event loop reads are optional parts given at
 * construction, so one class covers both drivers. Kept boards live in this process, while other
 * servers may write to the same database.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "backend/storage/board_cache.h"
#include "backend/storage/group_commit.h"
#include "backend/storage/session_pool.h"
#include "backend/storage/storage.h"

namespace backend {

// Only named inside a unique_ptr here, so a declaration is enough; code that destroys such a
// pointer needs the full type.
class PgPipeline;

// The storage over either SQL driver. The statements are written once in the SQL both databases
// speak; the driver supplies the locking flavour (BEGIN IMMEDIATE or SELECT ... FOR UPDATE).
class SqlStorage : public Storage {
public:
    // writes: write transactions of this process go through one group commit (SQLite has one writer
    // anyway; queuing is fairer and faster than its busy-wait sleeps). Without, each has its own.
    // asyncReads: opens the reads of one event loop (PostgreSQL); without, every read blocks its caller.
    using AsyncFactory = std::function<std::unique_ptr<PgPipeline>(boost::asio::io_context&)>;
    // Takes ownership of writes; null means no group commit, and an empty asyncReads means
    // blocking reads.
    SqlStorage(SessionPool::Factory factory, int poolSize, std::unique_ptr<GroupCommit> writes = nullptr,
               AsyncFactory asyncReads = {});
    ~SqlStorage() override;

    int64_t CreateAccount(const NewAccount& a, int64_t now) override;
    std::optional<Account> GetAccount(int64_t idx) override;
    std::optional<Account> FindByMemberId(const std::string& memberId) override;
    std::optional<Account> FindByPublicId(const std::string& publicId) override;
    std::optional<Account> FindByEmail(const std::string& email) override;
    std::optional<Account> FindByIdentity(Identity kind, const std::string& id) override;
    Outcome LinkIdentity(int64_t idx, Identity kind, const std::string& id) override;
    bool DeleteAccount(int64_t idx) override;

    bool SetNickname(int64_t idx, const std::string& nickname) override;
    bool SetPicture(int64_t idx, int pic) override;
    bool SetMission(int64_t idx, int stage, int energy) override;
    Outcome EquipCue(int64_t idx, int cue) override;

    // With clampAtZero a debit larger than the balance takes what is there: 500 chips and a delta
    // of -800 apply -500 and leave 0. Without it the change is refused with NotEnough and the
    // balance stays.
    ChipChange ApplyChips(int64_t idx, int64_t delta, const std::string& reason, bool clampAtZero,
                          int64_t now) override;
    ChipChange BuyItem(int64_t idx, const Purchase& p, int64_t now) override;
    MatchOutcome RecordMatch(int64_t idx, const MatchReport& r, const std::function<int(int64_t)>& levelOf,
                             int64_t now) override;
    std::vector<GameStats> GetStats(int64_t idx) override;
    // Empty both when there is no such account and when admit turns the account down, so the
    // caller cannot tell the two apart.
    std::optional<AccountSummary> GetAccountSummary(
        int64_t idx, const std::function<bool(const Account&)>& admit) override;
    std::unique_ptr<AsyncReads> OpenAsyncReads(boost::asio::io_context& loop) override;
    // admit and done are held by value because they may run after this call returns; whatever they
    // capture by reference must live until then.
    void GetAccountSummaryAsync(AsyncReads& via, int64_t idx, std::function<bool(const Account&)> admit,
                                SummaryDone done) override;
    std::vector<LedgerEntry> GetLedger(int64_t idx) override;

    Outcome StoreEmailCode(int64_t idx, const std::string& email, const std::string& hash,
                           const std::string& salt, int64_t now, int64_t ttl, int64_t minInterval,
                           int tries) override;
    // matches judges the stored row, so the way a code is hashed stays with the caller.
    Outcome ConsumeEmailCode(int64_t idx, const std::string& email,
                             const std::function<bool(const CodeRow&)>& matches, bool confirmAddress,
                             int64_t now) override;

    void StoreTicket(const std::string& hash, int64_t idx, const std::string& email, int64_t now,
                     int64_t expires) override;
    bool TicketValid(const std::string& hash, int64_t idx, const std::string& email, int64_t now) override;

    // An empty result means the claim is now the caller's, who makes the change and then calls
    // FinishRequest. A value means the id was claimed before, and its done flag tells whether a
    // reply is kept yet.
    std::optional<RequestReply> ClaimRequest(int64_t idx, const std::string& requestId,
                                             const std::string& path, int64_t now) override;
    void FinishRequest(int64_t idx, const std::string& requestId, int status,
                       const std::string& body) override;
    void ForgetRequests(int64_t before) override;
    // Storage calls made inside fn join its transaction; an exception leaving fn undoes them all.
    void InOneTransaction(const std::function<void()>& fn) override;
    void InOneRead(const std::function<void()>& fn) override;

    void AddPresence(const std::string& mode, const std::string& field, int64_t delta) override;
    void SetPresence(const std::string& mode, const std::string& field, int64_t count) override;
    std::map<std::string, int64_t> GetPresence(const std::string& mode) override;

    std::vector<RankRow> Leaderboard(int mode, const BoardPeriod& period, int limit) override;
    std::optional<RankRow> RankOf(int64_t idx, int mode, const BoardPeriod& period) override;
    int64_t BoardsVersion() override;
    std::vector<ResultRow> RecentResults(int64_t idx, int limit) override;

    void ChangeShared(const std::vector<std::string>& keys, int64_t now, int64_t expiresAt,
                      const std::function<void(std::vector<std::string>&)>& change) override;
    void ForgetShared(int64_t now) override;

    bool Healthy() override;

private:
    // Runs fn in a transaction, retrying a few times when the database reports contention.
    template <class Fn>
    auto InTx(bool write, Fn&& fn) -> decltype(fn(std::declval<SqlSession&>()));
    // A member template's body must be visible where it is instantiated, so callers of Run and
    // InTx belong in the source file that defines them.
    template <class Fn>
    auto Run(Fn&& fn) -> decltype(fn(std::declval<SqlSession&>()));

    // Reads through the caller's session, and so within the caller's transaction if one is open.
    static int64_t BoardVersion(SqlSession& s);
    std::optional<AccountSummary> SummaryOf(const SqlRows& rows, int64_t idx,
                                            const std::function<bool(const Account&)>& admit,
                                            std::vector<int>* uncounted);
    struct LoopReads;
    void SendSummaries(LoopReads& reads);

    // Members are destroyed in reverse order, so the pool, declared first, outlives the group
    // commit, the boards and the factory.
    SessionPool m_pool;
    // Null when each write has a transaction of its own; check before use.
    std::unique_ptr<GroupCommit> m_writes;
    BoardCache m_boards;
    // Calling an empty std::function throws std::bad_function_call, so test it first.
    AsyncFactory m_asyncReads;
};

}  // namespace backend
