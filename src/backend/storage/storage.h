// The game server's storage: accounts, statistics, match results, the chip ledger, presence counts,
// e-mail codes and log-in tickets. One interface; SQLite and PostgreSQL sit behind it (OpenStorage).
// Every operation that reads and then changes an account runs in one transaction with the account
// locked, so parallel requests on one account never lose an update.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/storage/shared_state.h"

namespace boost::asio {
class io_context;
}

namespace backend {

// Reads of one event loop that wait on the database without holding up the loop's thread (a
// PostgreSQL connection whose socket the loop watches). Opened by the storage, one per loop.
class AsyncReads {
public:
    virtual ~AsyncReads() = default;
};

// Kind and state of an account, as the client's iStat values.
enum AccountStat : int {
    kStatNone = 0,
    kStatEmailUnconfirmed = 1,
    kStatEmail = 2,
    kStatApple = 3,
    kStatGoogle = 4,
    kStatGuest = 100,
};

enum class Identity { Google, Apple };

struct Account {
    int64_t idx = 0;
    std::string memberId;
    int stat = kStatNone;
    std::string email;         // confirmed address
    std::string pendingEmail;  // address waiting for its code
    std::string googleId;
    std::string appleId;
    std::string nickname;
    int pic = 1;
    std::string flag = "us";
    std::string region;
    int64_t exp = 0;
    int level = 1;
    int64_t chips = 0;
    int cueSelect = 0;
    int64_t cueBits = 1;
    int64_t skillBits = 1;
    int mission = 0;
    int missionEnergy = 3;
    // The id of the player's page on the web: random, fixed for the account's life, and no key to it.
    std::string publicId;
};

struct NewAccount {
    std::string memberId;
    int stat = kStatGuest;
    std::string device;
    std::string region;
    std::string flag = "us";
    std::string googleId;
    std::string appleId;
    int64_t chips = 0;  // the welcome grant, written with its ledger row
};

// Statistics of one ball game (mode 0 three-ball, 1 four-ball).
struct GameStats {
    int mode = 0;
    int64_t total = 0, win = 0, miss = 0, highrun = 0, bankshot = 0, score = 0, inning = 0;
    double Ever() const {
        return inning > 0 ? static_cast<double>(score) / static_cast<double>(inning) : 0.0;
    }
};

struct RankRow {
    int64_t idx = 0;
    std::string nickname;
    std::string region;
    int64_t rank = 0;  // zero-based
    int64_t win = 0, inning = 0, jumsu = 0;
    int level = 1;
    std::string flag;
    std::string publicId;
};

// One finished match as the player's page lists it.
struct ResultRow {
    int mode = 0;
    int64_t win = 0, score = 0, inning = 0, highrun = 0;
    int64_t at = 0;
};

// What the game asks for at every start: the account, its statistics of both ball games, and its
// place on each all-time board.
struct AccountSummary {
    Account account;
    std::vector<GameStats> stats;  // both modes, missing ones zero
    std::vector<int64_t> ranks;    // per mode, zero-based; -1 with no match played or off the board
};

struct LedgerEntry {
    int64_t amount = 0;
    std::string reason;
    int64_t balanceAfter = 0;
    int64_t at = 0;
};

// A ranking board: all time (kind 0), or the week (1) or month (2) that begins at `start`.
struct BoardPeriod {
    int kind = 0;
    int64_t start = 0;
};

// What one finished match adds to an account.
struct MatchReport {
    int mode = 0;
    int64_t chip = 0;  // reward
    int64_t win = 0, miss = 0, highrun = 0, bankshot = 0, exp = 0, score = 0, inning = 0;
    std::vector<BoardPeriod> periods;  // the period boards it counts on (the all-time board always)
};

enum class Outcome {
    Ok,
    NotFound,      // no such (live) account
    NotEnough,     // the balance would go negative
    AlreadyOwned,  // the item is owned already
    BadItemSet,    // the sent bit set does not add exactly the new item
    LevelTooLow,
    Taken,    // the identity or address belongs to another account
    TooSoon,  // rate limit
    WrongCode,
    NoCode,  // no live code (none sent, expired or out of tries)
    Invalid,
};

struct ChipChange {
    Outcome outcome = Outcome::NotFound;
    int64_t balance = 0;
    int64_t applied = 0;
};

struct MatchOutcome {
    Outcome outcome = Outcome::NotFound;
    int64_t chips = 0;
    GameStats stats;
};

struct Purchase {
    enum class Kind { Cue, Skill } kind = Kind::Cue;
    int item = 0;          // bit position
    int64_t price = 0;     // from the server's catalogue
    int minLevel = 0;      // skills only
    int64_t sentBits = 0;  // the owned set the client believes it will have
};

// What the first arrival of a request id left for its repeats.
struct RequestReply {
    std::string path;
    bool done = false;  // false: the first arrival is still being handled, or died while it was
    int status = 0;
    std::string body;
};

struct CodeRow {
    std::string email;
    std::string hash;
    std::string salt;
};

// Its SharedState is a table of the database, so every server on it shares one match book and one set
// of rate limits.
class Storage : public SharedState {
public:
    virtual ~Storage() = default;

    // Accounts. Deleted accounts are not found by any lookup.
    virtual int64_t CreateAccount(const NewAccount& a, int64_t now) = 0;
    virtual std::optional<Account> GetAccount(int64_t idx) = 0;
    virtual std::optional<Account> FindByMemberId(const std::string& memberId) = 0;
    virtual std::optional<Account> FindByPublicId(const std::string& publicId) = 0;
    virtual std::optional<Account> FindByEmail(const std::string& email) = 0;
    virtual std::optional<Account> FindByIdentity(Identity kind, const std::string& id) = 0;
    // Links the identity to the account and makes it that kind of account; Taken when another owns it.
    virtual Outcome LinkIdentity(int64_t idx, Identity kind, const std::string& id) = 0;
    // Removes the personal data and makes the account unreachable; its member id stops working.
    virtual bool DeleteAccount(int64_t idx) = 0;

    virtual bool SetNickname(int64_t idx, const std::string& nickname) = 0;
    virtual bool SetPicture(int64_t idx, int pic) = 0;
    virtual bool SetMission(int64_t idx, int stage, int energy) = 0;
    // Only to an owned cue.
    virtual Outcome EquipCue(int64_t idx, int cue) = 0;

    // Adds delta; refuses (NotEnough) when the balance would go negative unless clampAtZero, in which
    // case it takes what there is. Every change is written to the ledger in the same transaction.
    virtual ChipChange ApplyChips(int64_t idx, int64_t delta, const std::string& reason, bool clampAtZero,
                                  int64_t now) = 0;
    virtual ChipChange BuyItem(int64_t idx, const Purchase& p, int64_t now) = 0;
    virtual MatchOutcome RecordMatch(int64_t idx, const MatchReport& r,
                                     const std::function<int(int64_t)>& levelOf, int64_t now) = 0;
    virtual std::vector<GameStats> GetStats(int64_t idx) = 0;  // both modes, missing ones zero
    // The account (nullopt when there is no live one, or when `admit` refuses it) with its statistics
    // and ranks. A storage may read them in fewer statements; this is what it must answer.
    virtual std::optional<AccountSummary> GetAccountSummary(
        int64_t idx, const std::function<bool(const Account&)>& admit) {
        auto a = GetAccount(idx);
        if (!a || !admit(*a)) return std::nullopt;
        AccountSummary out{std::move(*a), GetStats(idx), {}};
        for (const GameStats& g : out.stats) {
            auto rank = g.total > 0 ? RankOf(idx, g.mode, BoardPeriod{}) : std::nullopt;
            out.ranks.push_back(rank ? rank->rank : -1);
        }
        return out;
    }
    // GetAccountSummary through reads opened by OpenAsyncReads: done runs later on their loop's thread,
    // with the same answer, or with what GetAccountSummary would have thrown.
    using SummaryDone = std::function<void(std::optional<AccountSummary>, std::exception_ptr)>;
    // Null where every read is quick enough to run on the loop's thread as it is (SQLite, memory).
    virtual std::unique_ptr<AsyncReads> OpenAsyncReads(boost::asio::io_context&) { return nullptr; }
    virtual void GetAccountSummaryAsync(AsyncReads&, int64_t idx, std::function<bool(const Account&)> admit,
                                        SummaryDone done) {
        std::optional<AccountSummary> summary;
        try {
            summary = GetAccountSummary(idx, admit);
        } catch (...) {
            return done(std::nullopt, std::current_exception());
        }
        done(std::move(summary), nullptr);
    }
    virtual std::vector<LedgerEntry> GetLedger(int64_t idx) = 0;
    // The account's last `limit` results, newest first.
    virtual std::vector<ResultRow> RecentResults(int64_t idx, int limit) = 0;

    // E-mail codes: one live code per account.
    // Stores a new code for the address unless the last one was sent less than minInterval ago.
    virtual Outcome StoreEmailCode(int64_t idx, const std::string& email, const std::string& hash,
                                   const std::string& salt, int64_t now, int64_t ttl, int64_t minInterval,
                                   int tries) = 0;
    // Checks a typed code against the live code; a wrong one uses up a try. When it matches and
    // confirmAddress is set, the address becomes the account's confirmed address (state 2).
    virtual Outcome ConsumeEmailCode(int64_t idx, const std::string& email,
                                     const std::function<bool(const CodeRow&)>& matches, bool confirmAddress,
                                     int64_t now) = 0;

    // Short-lived log-in tickets, stored as hashes. A new ticket leaves the account's live ones alone
    // (anyone may ask for one) and drops only those expired by now.
    virtual void StoreTicket(const std::string& hash, int64_t idx, const std::string& email, int64_t now,
                             int64_t expires) = 0;
    virtual bool TicketValid(const std::string& hash, int64_t idx, const std::string& email, int64_t now) = 0;

    // Request ids of changes, per account. Claim returns nullopt when this call is the first with the
    // id (its change may go ahead), else what the first arrival stored. Finish stores the reply.
    virtual std::optional<RequestReply> ClaimRequest(int64_t idx, const std::string& requestId,
                                                     const std::string& path, int64_t now) = 0;
    virtual void FinishRequest(int64_t idx, const std::string& requestId, int status,
                               const std::string& body) = 0;
    // Forgets the ids claimed before `before`.
    virtual void ForgetRequests(int64_t before) = 0;
    // Runs fn so that every change it makes through this storage, on this thread, commits together or
    // not at all: a request's claim, its change and its kept reply in one write transaction (one disk
    // flush). An exception from fn undoes them all and comes out of here.
    virtual void InOneTransaction(const std::function<void()>& fn) { fn(); }
    // Runs fn with its reads through this storage, on this thread, on one connection in one read
    // transaction: one snapshot and one connection's set-up instead of one per read. Writes inside
    // still go their own way.
    virtual void InOneRead(const std::function<void()>& fn) { fn(); }

    // Presence counts per mode and field, never below zero.
    virtual void AddPresence(const std::string& mode, const std::string& field, int64_t delta) = 0;
    virtual void SetPresence(const std::string& mode, const std::string& field, int64_t count) = 0;
    virtual std::map<std::string, int64_t> GetPresence(const std::string& mode) = 0;

    // Boards of one ball game, ranked by points, then average, then the older account first.
    virtual std::vector<RankRow> Leaderboard(int mode, const BoardPeriod& period, int limit) = 0;
    virtual std::optional<RankRow> RankOf(int64_t idx, int mode, const BoardPeriod& period) = 0;
    // The counter every write that moves a board (or what a player page shows) bumps.
    virtual int64_t BoardsVersion() = 0;

    virtual bool Healthy() = 0;
};

// "sqlite:PATH" or "postgresql://..." / "postgres://..."; applies the schema migrations before returning.
// poolSize connections are opened lazily.
std::unique_ptr<Storage> OpenStorage(const std::string& url, int poolSize);

}  // namespace backend
