// The route table: every path the game client posts to, its handler, and who may call it. The account
// check runs here once, before the handler; a handler of an account operation gets the account.
#include "backend/gameserver/json_out.h"
#include "backend/gameserver/secrets.h"

namespace backend {

namespace {

// The answers to a wrong credential, as each operation has always given them.
Reply StatsZero() {
    return Answer(Json{{"stats", 0}});
}
Reply StatsRefused() {
    return Answer(Json{{"stats", -1}});
}
Reply ErrorOne() {
    return Answer(Json{{"error", 1}});
}

// Named in the 400 answer when either field is absent; also used by Admit for operations that
// accept a ticket.
constexpr const char* kIdxAndMember = "idx and member_id";

// The operations that move chips or record results: sent with a request id, each applies once.
bool ChangesOnce(std::string_view path) {
    // Handle asks this only for requests that carry a request_id; without one, these operations
    // run directly like the others.
    return path == "/chip_update" || path == "/purchased_cue" || path == "/purchased_skill" ||
           path == "/update_result" || path == "/penalty_chip";
}

}  // namespace

Reply Denied() {
    return Answer(Json{{"error", "denied"}});
}

// clang-format off
const std::pair<std::string_view, GameApi::Route> GameApi::kRoutes[] = {
    {"/check_server",          {&GameApi::CheckServer,        Access::Open,            nullptr,      ""}},
    {"/check_version",         {&GameApi::CheckVersion,       Access::Open,            nullptr,      ""}},
    {"/checkid",               {&GameApi::CheckId,            Access::Account,         StatsZero,    kIdxAndMember}},
    {"/signup",                {&GameApi::SignUp,             Access::Open,            nullptr,      ""}},
    {"/check_email",           {&GameApi::CheckEmail,         Access::Open,            nullptr,      ""}},
    {"/send_email",            {&GameApi::SendEmail,          Access::AccountOrTicket, Denied,       "email"}},
    {"/check_code",            {&GameApi::CheckCode,          Access::AccountOrTicket, Denied,       "email and code"}},
    {"/signupGoogle",          {&GameApi::SignUpGoogle,       Access::Open,            nullptr,      ""}},
    {"/signupApple",           {&GameApi::SignUpApple,        Access::Open,            nullptr,      ""}},
    {"/checkgoogleidSign",     {&GameApi::LinkGoogle,         Access::Account,         StatsRefused, kIdxAndMember}},
    {"/checkappleidSign",      {&GameApi::LinkApple,          Access::Account,         StatsRefused, kIdxAndMember}},
    {"/delete_user",           {&GameApi::DeleteUser,         Access::Account,         Forbidden,    kIdxAndMember}},
    {"/getalldata",            {&GameApi::GetAllData,         Access::Account,         ErrorOne,     kIdxAndMember}},
    {"/changeName",            {&GameApi::ChangeName,         Access::Account,         Forbidden,    kIdxAndMember}},
    {"/changePicture",         {&GameApi::ChangePicture,      Access::Account,         Forbidden,    kIdxAndMember}},
    {"/setMission",            {&GameApi::SetMission,         Access::Account,         ErrorOne,     kIdxAndMember}},
    {"/chip_update",           {&GameApi::ChipUpdate,         Access::Account,         Denied,       kIdxAndMember}},
    {"/refresh_chip",          {&GameApi::RefreshChip,        Access::Account,         Denied,       kIdxAndMember}},
    {"/purchased_cue",         {&GameApi::PurchaseCue,        Access::Account,         Denied,       kIdxAndMember}},
    {"/purchased_skill",       {&GameApi::PurchaseSkill,      Access::Account,         Denied,       kIdxAndMember}},
    {"/changeCue",             {&GameApi::ChangeCue,          Access::Account,         Forbidden,    kIdxAndMember}},
    {"/update_result",         {&GameApi::UpdateResult,       Access::Account,         Denied,       kIdxAndMember}},
    {"/penalty_chip",          {&GameApi::PenaltyChip,        Access::Member,          Forbidden,    "idx, chip and member_id"}},
    {"/set_user_gamemode",     {&GameApi::SetUserGameMode,    Access::Open,            nullptr,      ""}},
    {"/modify_user_gamemode",  {&GameApi::ModifyUserGameMode, Access::Open,            nullptr,      ""}},
    {"/get_user_gamemode",     {&GameApi::GetUserGameMode,    Access::Open,            nullptr,      ""}},
    {"/leaderboard",           {&GameApi::LeaderBoard,        Access::Open,            nullptr,      ""}},
    {"/my_ranking",            {&GameApi::MyRanking,          Access::Account,         Forbidden,    kIdxAndMember}},
    {"/get_rankday",           {&GameApi::GetRankDay,         Access::Open,            nullptr,      ""}},
};
// clang-format on

void GameApi::IndexRoutes() {
    // The index keeps pointers into kRoutes, not copies. The table lives as long as the program,
    // so they stay valid.
    for (const auto& [path, route] : kRoutes) m_routes.emplace(path, &route);
    // Only a development server answers this: the client's local test sign-ins ask before they are used.
    static const Route kDevCheck{&GameApi::CheckDev, Access::Open, nullptr, ""};
    // The route is a function-level static for the same reason: the index holds its address after
    // this method returns. It is not in kRoutes, so Operations does not list it, though Knows
    // answers true for it on a development server.
    if (m_settings.dev) m_routes.emplace("/check_dev", &kDevCheck);
}

bool GameApi::Knows(std::string_view path) const {
    return m_routes.count(path) > 0;
}

// True only for a listed path that is also indexed: /check_dev is in the list, but counts only
// where IndexRoutes added it. Handle runs such a path inside one read, so a handler that writes
// must not be listed here.
bool GameApi::QuickToAnswer(std::string_view path) const {
    // Reads only: a write may wait for a group commit's flush, and a mail for the mail server.
    static constexpr std::string_view kQuick[] = {
        "/check_server", "/check_version", "/check_dev",  "/checkid",     "/getalldata",
        "/refresh_chip", "/leaderboard",   "/my_ranking", "/get_rankday", "/get_user_gamemode"};
    for (std::string_view q : kQuick)
        if (q == path) return Knows(path);
    return false;
}

// Lists the fixed table with each path's access, so a caller can compare it with its own
// expectations.
std::vector<std::pair<std::string_view, Access>> GameApi::Operations() const {
    std::vector<std::pair<std::string_view, Access>> out;
    for (const auto& [path, route] : kRoutes) out.emplace_back(path, route.access);
    return out;
}

// Looks up the route, lets Admit check the credential and fill the Caller, then runs the handler.
// An unknown path gets a 404 before any form field is read. Quick paths do both steps inside one
// storage read; the others do them one after the other, and may go through Once.
Reply GameApi::Handle(std::string_view path, const Form& form, const std::string& peer) {
    auto it = m_routes.find(path);
    if (it == m_routes.end()) return Reply{404, "{\"error\":\"not found\"}", "application/json"};
    const Route& route = *it->second;
    Caller caller;
    caller.peer = peer;
    if (QuickToAnswer(path)) {
        // The credential check and the handler's reads share one read transaction.
        Reply reply;
        // The refusal has to be carried out through reply, since a return inside the lambda would
        // only leave the lambda.
        m_storage.InOneRead([&] {
            if (auto refused = Admit(route, form, &caller)) {
                reply = std::move(*refused);
            } else {
                reply = (this->*route.handler)(form, caller);
            }
        });
        return reply;
    }
    // A refused request ends here, before its request_id is looked at, so a wrong credential does
    // not reach Once.
    if (auto refused = Admit(route, form, &caller)) return *refused;
    if (const std::string* requestId = form.Find("request_id"); requestId && ChangesOnce(path))
        return Once(route, path, form, caller, *requestId);
    return (this->*route.handler)(form, caller);
}

// The path must be indexed and have a refusal: at() throws for an unknown path, and open routes
// hold a null refusal. It does not go through Admit, so route.access is not consulted; idx and
// member_id are required whatever the route says. The outcome goes to done, as a reply or as an
// exception.
void GameApi::HandleAsync(std::string_view path, const Form& form, const std::string& peer, AsyncReads& reads,
                          ReplyDone done) {
    // The start-up read: the same checks as Authenticate's, its reads sent without waiting for them.
    const Route& route = *m_routes.at(path);
    // Same order as in Authenticate: an absent field is a bad request, while an empty member_id or
    // an idx of zero or less is refused without a read.
    auto idx = form.Int("idx");
    const std::string* memberId = form.Find("member_id");
    if (!idx || !memberId) return done(BadRequest(route.need), nullptr);
    if (memberId->empty() || *idx <= 0) return done(route.refusal(), nullptr);
    // The answer may come after this method has returned, so the callbacks own copies of the
    // member id, form and peer. The route is captured by reference because it lives in the static
    // table; this object has to outlive the pending read.
    m_storage.GetAccountSummaryAsync(
        reads, *idx,
        [memberId = *memberId](const Account& a) { return ConstantTimeEquals(a.memberId, memberId); },
        [this, &route, form, peer, done = std::move(done)](std::optional<AccountSummary> summary,
                                                           std::exception_ptr error) {
            if (error) return done({}, error);
            // An empty summary gets the route's own refusal, the same answer Handle gives when
            // Authenticate returns Denied.
            if (!summary) return done(route.refusal(), nullptr);
            Caller caller;
            caller.peer = peer;
            caller.account = std::move(summary->account);
            caller.stats = std::move(summary->stats);
            caller.ranks = std::move(summary->ranks);
            Reply reply;
            // A throwing handler is reported through done instead of unwinding into whatever runs
            // this callback. The successful done call stands outside the try, so an exception from
            // done itself does not cause a second call.
            try {
                reply = (this->*route.handler)(form, caller);
            } catch (...) {
                return done({}, std::current_exception());
            }
            done(std::move(reply), nullptr);
        });
}

// Returns nothing when the handler may run, else the reply to send instead. On success the Caller
// holds the account, except for open routes, which leave it untouched; ticket operations also get
// the cleaned email and whether a ticket was used.
std::optional<Reply> GameApi::Admit(const Route& route, const Form& f, Caller* caller) {
    Auth auth = Auth::Ok;
    switch (route.access) {
        case Access::Open:
            return std::nullopt;
        case Access::Account:
            // The start-up read needs the account's statistics too: read with the check, in one go.
            auth =
                Authenticate(f, &caller->account, route.handler == &GameApi::GetAllData ? caller : nullptr);
            break;
        case Access::AccountOrTicket: {
            // A ticket is bound to an address: the address comes first.
            const std::string* raw = f.Find("email");
            if (!raw) return BadRequest(route.need);
            auto email = CleanEmail(*raw);
            // An address that is present but cannot be cleaned is a bad request too, naming just
            // the email.
            if (!email) return BadRequest("email");
            caller->email = *email;
            auth = AuthenticateOrTicket(f, caller->email, &caller->account, &caller->byTicket);
            // The email was found above, so what is missing is idx or member_id. The common line
            // below would name route.need, which for /send_email is only the email.
            if (auth == Auth::Missing) return BadRequest(kIdxAndMember);
            break;
        }
        case Access::Member:
            // Here member_id alone identifies the caller; the form's idx plays no part in the
            // check.
            auth = ByMemberId(f, &caller->account);
            break;
    }
    if (auth == Auth::Missing) return BadRequest(route.need);
    // The refusal pointer is null only for open routes, and those have returned already.
    if (auth == Auth::Denied) return route.refusal();
    return std::nullopt;
}

// Missing means a field is absent or idx is no number; Denied means the fields are there but do
// not fit an account. With withSummary set, the statistics and ranks are loaded in the same call
// and stored there; out is written only on success.
GameApi::Auth GameApi::Authenticate(const Form& f, Account* out, Caller* withSummary) {
    auto idx = f.Int("idx");
    const std::string* memberId = f.Find("member_id");
    if (!idx || !memberId) return Auth::Missing;
    if (memberId->empty() || *idx <= 0) return Auth::Denied;
    if (withSummary) {
        // The member id check is handed to the storage, so a summary comes back only for an
        // account that passes it.
        auto summary = m_storage.GetAccountSummary(
            *idx, [&](const Account& a) { return ConstantTimeEquals(a.memberId, *memberId); });
        if (!summary) return Auth::Denied;
        *out = std::move(summary->account);
        withSummary->stats = std::move(summary->stats);
        withSummary->ranks = std::move(summary->ranks);
        return Auth::Ok;
    }
    auto account = m_storage.GetAccount(*idx);
    // An unknown idx and a wrong member_id give the same result, so the answer does not tell which
    // accounts exist.
    if (!account || !ConstantTimeEquals(account->memberId, *memberId)) return Auth::Denied;
    *out = std::move(*account);
    return Auth::Ok;
}

// The member_id field may carry either the real member id or a ticket. The real one is tried
// first, and byTicket tells the handler which of them passed.
GameApi::Auth GameApi::AuthenticateOrTicket(const Form& f, const std::string& email, Account* out,
                                            bool* byTicket) {
    *byTicket = false;
    Auth auth = Authenticate(f, out);
    // Ok and Missing are final; only a credential that failed as a member id is tried as a ticket.
    if (auth != Auth::Denied) return auth;
    auto idx = f.Int("idx");
    const std::string* ticket = f.Find("member_id");
    if (!idx || !ticket || ticket->empty()) return Auth::Denied;
    // The storage is asked for the ticket's hash, not its text, together with the idx, the cleaned
    // email and the current time.
    if (!m_storage.TicketValid(Sha256Hex(*ticket), *idx, email, Now())) return Auth::Denied;
    // The failed Authenticate left out unset, so the account is loaded here.
    auto account = m_storage.GetAccount(*idx);
    if (!account) return Auth::Denied;
    *out = std::move(*account);
    *byTicket = true;
    return Auth::Ok;
}

// An empty member_id is denied without a lookup; an absent one is Missing, which Admit turns into
// a 400.
GameApi::Auth GameApi::ByMemberId(const Form& f, Account* out) {
    const std::string* memberId = f.Find("member_id");
    if (!memberId) return Auth::Missing;
    auto account = memberId->empty() ? std::nullopt : m_storage.FindByMemberId(*memberId);
    if (!account) return Auth::Denied;
    *out = std::move(*account);
    return Auth::Ok;
}

}  // namespace backend
