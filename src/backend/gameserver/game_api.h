// The game's server operations: one handler per path, each taking the posted form and answering in
// exactly the form the game client reads (JSON members as numbers, floats or text integers, or a
// plain integer body).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backend/gameserver/form.h"
#include "backend/gameserver/mailer.h"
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
    int64_t ticketLifetime = 900;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

class GameApi {
public:
    GameApi(ApiSettings settings, Storage& storage, Mailer& mailer, std::function<int64_t()> clock = {});

    // True for the paths the game client posts to.
    bool Knows(std::string_view path) const;
    Reply Handle(std::string_view path, const Form& form);

private:
    using Handler = Reply (GameApi::*)(const Form&);

    // Start-up checks.
    Reply CheckServer(const Form& f);
    Reply CheckVersion(const Form& f);
    Reply CheckId(const Form& f);
    Reply CheckDev(const Form& f);
    // Accounts and log-in.
    Reply SignUp(const Form& f);
    Reply CheckEmail(const Form& f);
    Reply SendEmail(const Form& f);
    Reply CheckCode(const Form& f);
    Reply SignUpGoogle(const Form& f);
    Reply SignUpApple(const Form& f);
    Reply LinkGoogle(const Form& f);
    Reply LinkApple(const Form& f);
    Reply DeleteUser(const Form& f);
    Reply GetAllData(const Form& f);
    Reply ChangeName(const Form& f);
    Reply ChangePicture(const Form& f);
    Reply SetMission(const Form& f);
    // Chips, items and results.
    Reply ChipUpdate(const Form& f);
    Reply RefreshChip(const Form& f);
    Reply PurchaseCue(const Form& f);
    Reply PurchaseSkill(const Form& f);
    Reply ChangeCue(const Form& f);
    Reply UpdateResult(const Form& f);
    Reply PenaltyChip(const Form& f);
    // Presence and boards.
    Reply SetUserGameMode(const Form& f);
    Reply ModifyUserGameMode(const Form& f);
    Reply GetUserGameMode(const Form& f);
    Reply LeaderBoard(const Form& f);
    Reply MyRanking(const Form& f);
    Reply GetRankDay(const Form& f);

    Reply SignUpIdentity(const Form& f, Identity kind, const char* field);
    Reply LinkIdentity(const Form& f, Identity kind, const char* field);
    bool IdentityAccepted() const { return m_settings.dev || m_settings.identityVerifier; }

    enum class Auth { Ok, Missing, Denied };
    // Checks "idx" and "member_id" of the form against the account.
    Auth Authenticate(const Form& f, Account* out);
    // As Authenticate, but a live log-in ticket for the account and address also passes.
    Auth AuthenticateOrTicket(const Form& f, const std::string& email, Account* out, bool* byTicket);
    // The caller of a mail-code step: the cleaned address and the account behind it, by member id or by a
    // ticket for that address. A reply is the answer to give instead of going on.
    std::optional<Reply> EmailCaller(const Form& f, const std::string& raw, std::string* email, Account* out,
                                     bool* byTicket);
    // Board selection from the form: ball game from "mode", the period from "type".
    bool Board(const Form& f, int* mode, BoardPeriod* period);
    BoardPeriod CurrentPeriod(int kind) const;  // 1 this week, 2 this month
    int64_t Now() const { return m_clock(); }

    ApiSettings m_settings;
    Storage& m_storage;
    Mailer& m_mailer;
    std::function<int64_t()> m_clock;
    std::unordered_map<std::string_view, Handler> m_routes;
};

// Shared by the handlers.
Reply JsonReply(const std::string& json);
Reply BadRequest(const char* why);
Reply Forbidden();
Reply PlainInt(int64_t v);
// Trimmed nickname, or nullopt when it is empty, longer than 16 characters, not UTF-8 or has control
// characters.
std::optional<std::string> CleanNickname(std::string_view raw);
// Lower-cased, trimmed address, or nullopt when it is not a plausible e-mail address.
std::optional<std::string> CleanEmail(std::string_view raw);

}  // namespace backend
