// The game's server operations: one handler per path, each taking the posted form and answering in
// exactly the form the game client reads (JSON members as numbers, floats or text integers, or a
// plain integer body). The route table (routes.cpp) says who may call each one; the caller's
// credential is checked there, before the handler looks at the rest of the form.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backend/gameserver/form.h"
#include "backend/gameserver/mailer.h"
#include "backend/gameserver/match_book.h"
#include "backend/gameserver/throttle.h"
#include "backend/storage/storage.h"

namespace backend {

struct ApiSettings {
    bool maintenance = false;
    int64_t minVersion = 1;
    bool dev = false;               // Google and Apple ids are taken as sent
    bool identityVerifier = false;  // a verifier of Google and Apple sign-ins is configured
    int boardOffsetMinutes = 0;     // time zone of the weekly and monthly boards
    int64_t codeLifetime = 600;
    int64_t codeInterval = 60;  // at most one mail per account in this many seconds
    int codeTries = 5;
    int64_t presenceMax = 10000;    // players one lobby room's count may show
    int signUpsPerPeerHour = 30;    // accounts one client address may create in an hour
    int codesPerPeerHour = 20;      // code mails one client address may ask for in an hour
    int codesPerAddressHour = 5;    // code mails one address may get in an hour, whoever asks
    int wrongCodesLockout = 10;     // wrong codes typed for one account, across codes, before it is locked
    int64_t lockoutSeconds = 3600;  // ... within this many seconds; the lock lasts until they are older
    int64_t ticketLifetime = 900;
    int64_t chipGainPerDay = 5000000;  // grants and match rewards one account may gain in a day
    int64_t matchSeconds = 3600;       // a stake's match may refund, penalise and report this long
    int64_t requestMemory = 86400;     // how long the reply to a change's request id is kept for repeats
    int ticketsPerPeer = 10;           // live log-in tickets one client address may hold
    int64_t startingChips = 10000;     // a new account's chips: enough for the first rooms
    std::string publicBase = "";       // the server's address as players' browsers reach it
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::string contentEncoding = "";  // "gzip" for a body kept compressed
};

// Who may call an operation; the check is made once, before the operation's own handler runs.
enum class Access {
    Open,             // anyone; a form's idx is no credential
    Account,          // "idx" and "member_id" of the account
    AccountOrTicket,  // as Account, or a live log-in ticket for the form's "email"
    Member,           // "member_id" alone names the caller; the form's "idx" is someone else's
};

// The caller an operation runs for, once admitted.
struct Caller {
    Account account;    // empty for open operations
    std::string email;  // AccountOrTicket: the cleaned address the ticket is bound to
    bool byTicket = false;
    std::string peer;  // the client's address
    // For the start-up read: the account's statistics and ranks, read with it in one go.
    std::vector<GameStats> stats;
    std::vector<int64_t> ranks;
};

class GameApi {
public:
    GameApi(ApiSettings settings, Storage& storage, Mailer& mailer, std::function<int64_t()> clock = {});

    // True for the paths the game client posts to.
    bool Knows(std::string_view path) const;
    // True for the paths answered from the settings or with a few reads: quick enough for the thread
    // that serves the connection. The others (writes, mail) run where waiting holds up nobody else.
    bool QuickToAnswer(std::string_view path) const;
    // peer: the client's address, for the limits per address ("" when unknown).
    Reply Handle(std::string_view path, const Form& form, const std::string& peer = "");
    // The paths whose reads can wait on the database without holding up the calling thread, given
    // reads the storage opened for that thread's loop.
    bool AnswersAsync(std::string_view path) const { return path == "/getalldata"; }
    // Handle for those paths: done runs later on the loop's thread, with the same reply Handle gives,
    // or with what Handle would have thrown.
    using ReplyDone = std::function<void(Reply reply, std::exception_ptr error)>;
    void HandleAsync(std::string_view path, const Form& form, const std::string& peer, AsyncReads& reads,
                     ReplyDone done);
    // Every path with who may call it.
    std::vector<std::pair<std::string_view, Access>> Operations() const;

private:
    using Handler = Reply (GameApi::*)(const Form&, const Caller&);
    struct Route {
        Handler handler;
        Access access;
        Reply (*refusal)();  // the answer to a wrong credential (not for Open)
        const char* need;    // the 400's text when the form lacks what the check reads first
    };
    static const std::pair<std::string_view, Route> kRoutes[];
    void IndexRoutes();

    // Start-up checks.
    Reply CheckServer(const Form& f, const Caller& c);
    Reply CheckVersion(const Form& f, const Caller& c);
    Reply CheckId(const Form& f, const Caller& c);
    Reply CheckDev(const Form& f, const Caller& c);
    // Accounts and log-in.
    Reply SignUp(const Form& f, const Caller& c);
    Reply CheckEmail(const Form& f, const Caller& c);
    Reply SendEmail(const Form& f, const Caller& c);
    Reply CheckCode(const Form& f, const Caller& c);
    Reply SignUpGoogle(const Form& f, const Caller& c);
    Reply SignUpApple(const Form& f, const Caller& c);
    Reply LinkGoogle(const Form& f, const Caller& c);
    Reply LinkApple(const Form& f, const Caller& c);
    Reply DeleteUser(const Form& f, const Caller& c);
    Reply GetAllData(const Form& f, const Caller& c);
    Reply ChangeName(const Form& f, const Caller& c);
    Reply ChangePicture(const Form& f, const Caller& c);
    Reply SetMission(const Form& f, const Caller& c);
    // Chips, items and results.
    Reply ChipUpdate(const Form& f, const Caller& c);
    Reply RefreshChip(const Form& f, const Caller& c);
    Reply PurchaseCue(const Form& f, const Caller& c);
    Reply PurchaseSkill(const Form& f, const Caller& c);
    Reply ChangeCue(const Form& f, const Caller& c);
    Reply UpdateResult(const Form& f, const Caller& c);
    Reply PenaltyChip(const Form& f, const Caller& c);
    // A refused chip, score or experience change, logged as such.
    Reply RefuseChange(int64_t idx, const char* why, int64_t amount);
    // Presence and boards.
    Reply SetUserGameMode(const Form& f, const Caller& c);
    Reply ModifyUserGameMode(const Form& f, const Caller& c);
    Reply GetUserGameMode(const Form& f, const Caller& c);
    Reply LeaderBoard(const Form& f, const Caller& c);
    Reply MyRanking(const Form& f, const Caller& c);
    Reply GetRankDay(const Form& f, const Caller& c);

    Reply SignUpIdentity(const Form& f, Identity kind, const char* field);
    Reply LinkIdentity(const Form& f, const Account& a, Identity kind, const char* field);
    bool IdentityAccepted() const { return m_settings.dev || m_settings.identityVerifier; }

    // A change sent with a request id runs once; a repeat of the id gets the first reply again.
    Reply Once(const Route& route, std::string_view path, const Form& f, const Caller& c,
               const std::string& requestId);
    void ForgetOldRequests();

    // The route's access check: nullopt when the caller may go on (filled in), else the answer.
    std::optional<Reply> Admit(const Route& route, const Form& f, Caller* caller);
    enum class Auth { Ok, Missing, Denied };
    // Checks "idx" and "member_id" of the form against the account.
    // With `withSummary`, the account's statistics and ranks are read with it, into that caller.
    Auth Authenticate(const Form& f, Account* out, Caller* withSummary = nullptr);
    // As Authenticate, but a live log-in ticket for the account and address also passes.
    Auth AuthenticateOrTicket(const Form& f, const std::string& email, Account* out, bool* byTicket);
    // The account whose member id the form names.
    Auth ByMemberId(const Form& f, Account* out);
    // Board selection from the form: ball game from "mode", the period from "type".
    bool Board(const Form& f, int* mode, BoardPeriod* period);
    BoardPeriod CurrentPeriod(int kind) const;  // 1 this week, 2 this month
    int64_t Now() const { return m_clock(); }

    ApiSettings m_settings;
    Storage& m_storage;
    Mailer& m_mailer;
    std::function<int64_t()> m_clock;
    std::unordered_map<std::string_view, const Route*> m_routes;
    MatchBook m_book;
    Throttle m_signUpsPerPeer;
    Throttle m_mailsPerPeer;
    Throttle m_mailsPerAddress;
    Throttle m_wrongCodes;
    Throttle m_ticketsPerPeer;
    std::atomic<int64_t> m_lastForget{0};
};

// Shared by the handlers.
Reply JsonReply(const std::string& json);
Reply BadRequest(const char* why);
Reply Forbidden();
// {"error":"denied"}: the chip operations' and the mail steps' answer to a wrong credential.
Reply Denied();
Reply PlainInt(int64_t v);
// Trimmed nickname, or nullopt when it is empty, longer than 16 characters, not UTF-8, or has control,
// zero-width or text-direction characters.
std::optional<std::string> CleanNickname(std::string_view raw);
// Lower-cased, trimmed address, or nullopt when it is not a plausible e-mail address.
std::optional<std::string> CleanEmail(std::string_view raw);

}  // namespace backend
