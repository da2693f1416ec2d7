// Start-up checks, sign-up, the e-mail, Google and Apple log-ins, and the account's own data.
#include <spdlog/spdlog.h>

#include <algorithm>

#include "backend/gameserver/json_out.h"
#include "backend/gameserver/secrets.h"
#include "game/core/catalogue.h"

namespace backend {

namespace {

// Region codes arrive from the device: keep short letter codes only.
std::string CleanRegion(const std::string* raw) {
    // A null, empty or over-long value, or one with any other character, becomes "" as a whole
    // instead of being trimmed, and the account is still created. Case is kept: "KR" stays "KR",
    // and "k1" gives "".
    if (!raw || raw->empty() || raw->size() > 8) return "";
    for (char c : *raw)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return "";
    return *raw;
}

// Takes a region that CleanRegion has already passed, so its characters are letters. Two letters
// are lowered to make the flag ("KR" gives "kr"); an empty or longer region falls back to "us", so
// a new account always has a flag.
std::string FlagOf(const std::string& region) {
    if (region.size() != 2) return "us";
    std::string flag = region;
    for (char& c : flag)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return flag;
}

// Keeps up to 32 visible ASCII characters, without spaces. One bad character drops the whole
// value, and the sign-up goes on with an empty device rather than failing.
std::string CleanDevice(const std::string* raw) {
    if (!raw || raw->size() > 32) return "";
    for (char c : *raw)
        if (c < 0x21 || c > 0x7e) return "";
    return *raw;
}

// Unlike the cleaners above, this refuses instead of replacing: the id is the key an account is
// found by, so an altered or emptied one could match the wrong account. Lengths 2 to 128 pass, in
// visible ASCII without spaces.
bool ValidIdentityId(const std::string* id) {
    if (!id || id->size() < 2 || id->size() > 128) return false;
    for (char c : *id)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

// The rank is written as given, so the caller decides how to count it. UpdateResult passes a
// one-based rank, or 0 when there is none.
Json StatsJson(const GameStats& g, int64_t rank) {
    Json s;
    s["total"] = g.total;
    s["win"] = g.win;
    s["miss"] = g.miss;
    s["highrun"] = g.highrun;
    s["bankshot"] = g.bankshot;
    s["score"] = g.score;
    s["inning"] = g.inning;
    s["ever"] = g.Ever();
    s["rank"] = rank;
    return s;
}

}  // namespace

// StatsJson is local to this file; this wrapper has external linkage so that api_chips.cpp, which
// declares it itself, can build the same members for a match result. A changed signature must be
// changed in both places.
Json AccountStatsJson(const GameStats& g, int64_t rank) {
    return StatsJson(g, rank);
}

// The answer is 1 when the server is under maintenance and 0 when it is open, the reverse of what
// the name may suggest.
Reply GameApi::CheckServer(const Form&, const Caller&) {
    return PlainInt(m_settings.maintenance ? 1 : 0);
}

// Answers 1 for a version equal to or above the minimum and 0 for an older one. With a minimum of
// 12, version 12 gets 1 and version 11 gets 0.
Reply GameApi::CheckVersion(const Form& f, const Caller&) {
    auto version = f.Int("version");
    if (!version) return BadRequest("version");
    return PlainInt(*version >= m_settings.minVersion ? 1 : 0);
}

Reply GameApi::CheckDev(const Form&, const Caller&) {
    return PlainInt(m_settings.dev ? 1 : 0);
}

// Looks nothing up: the account reached the handler already loaded in the caller, and only its
// state is returned.
Reply GameApi::CheckId(const Form&, const Caller& c) {
    Json j;
    j["stats"] = c.account.stat;
    return Answer(j);
}

// Creates an account without any log-in: "100" makes a guest, "1" an e-mail account whose address
// is still to be confirmed. The field is compared as text, so "01" is refused. The answer carries
// the member id, which the device needs as its credential from then on.
Reply GameApi::SignUp(const Form& f, const Caller& c) {
    const std::string* stats = f.Find("stats");
    if (!stats || (*stats != "100" && *stats != "1")) return BadRequest("stats");
    // Take gives 0 when the sign-up is admitted, otherwise the time to wait, which is passed on as
    // retry_after. It runs before CreateAccount so that a refused sign-up leaves no row. A caller
    // with an empty peer is not counted.
    if (int64_t wait = c.peer.empty() ? 0 : m_signUpsPerPeer.Take(c.peer, Now())) {
        spdlog::warn("sign-up refused: too many from one address this hour");
        Json j;
        j["error"] = "too many sign-ups";
        j["retry_after"] = wait;
        return Answer(j);
    }
    NewAccount n;
    n.memberId = NewMemberId();
    n.stat = *stats == "100" ? kStatGuest : kStatEmailUnconfirmed;
    n.device = CleanDevice(f.Find("device"));
    n.region = CleanRegion(f.Find("region"));
    n.flag = FlagOf(n.region);
    n.chips = m_settings.startingChips;
    int64_t idx = m_storage.CreateAccount(n, Now());
    Json j;
    j["idx"] = idx;
    j["member_id"] = n.memberId;
    return Answer(j);
}

// Step one of the e-mail log-in. With newuser 0 the device only learns whether the address is
// taken; with newuser 1 it gets a ticket, which SendEmail and CheckCode then work with. An unknown
// address answers registered 0, without an idx, in both cases.
Reply GameApi::CheckEmail(const Form& f, const Caller& c) {
    auto newUser = f.Int("newuser");
    const std::string* raw = f.Find("email");
    if (!newUser || (*newUser != 0 && *newUser != 1) || !raw) return BadRequest("newuser and email");
    auto email = CleanEmail(*raw);
    if (!email) return BadRequest("email");
    auto account = m_storage.FindByEmail(*email);
    Json j;
    if (!account) {
        j["registered"] = 0;
        return Answer(j);
    }
    j["idx"] = account->idx;
    if (*newUser == 0) {
        // Only "it is taken": nothing that lets this device act as the account.
        j["memberid"] = "";
    } else {
        // Every ticket is a row until it expires: one client address holds a few at a time.
        if (int64_t wait = c.peer.empty() ? 0 : m_ticketsPerPeer.Take(c.peer, Now())) {
            spdlog::warn("log-in ticket refused: too many live ones for one client address");
            Json refused;
            refused["error"] = "too many log-ins";
            refused["retry_after"] = wait;
            return Answer(refused);
        }
        // The member id is the account's credential; hand out a short-lived ticket that only allows
        // asking for and typing a code sent to the account's own address.
        std::string ticket = NewTicket();
        // Only the hash of the ticket is stored, so the table does not reveal usable tickets. The
        // row ties it to this account and this address until the lifetime ends.
        m_storage.StoreTicket(Sha256Hex(ticket), account->idx, *email, Now(),
                              Now() + m_settings.ticketLifetime);
        j["memberid"] = ticket;
    }
    return Answer(j);
}

// Step two: stores a fresh code and mails it. The order matters: the address and mail limits are
// checked first, then the code is stored, then the mail is counted and sent, so a refused request
// neither sends nor counts a mail.
Reply GameApi::SendEmail(const Form&, const Caller& c) {
    const std::string& email = c.email;
    const Account& a = c.account;
    Json j;
    // A ticket was issued for the account found under this very address, so the owner needs no
    // check. Other callers may be naming a new address: it must be free or already their own.
    if (!c.byTicket) {
        auto owner = m_storage.FindByEmail(email);
        if (owner && owner->idx != a.idx) {
            j["error"] = "address in use";
            return Answer(j);
        }
    }
    // Many accounts may name one address: its mails are limited whoever asks for them.
    const int64_t wait = std::max(m_mailsPerAddress.WaitFor(email, Now()),
                                  c.peer.empty() ? int64_t{0} : m_mailsPerPeer.WaitFor(c.peer, Now()));
    // The longer of the two waits is reported, so a client that waits it out is past both limits.
    // Counting happens further down, once the code is stored.
    if (wait > 0) {
        j["error"] = "too many mails to this address";
        j["retry_after"] = wait;
        return Answer(j);
    }
    const std::string code = NewEmailCode();
    // With a salt per code, equal codes give different hashes. CheckCode must join salt and code
    // in this same order.
    const std::string salt = RandomHex(16);
    Outcome stored =
        m_storage.StoreEmailCode(a.idx, email, Sha256Hex(salt + code), salt, Now(), m_settings.codeLifetime,
                                 m_settings.codeInterval, m_settings.codeTries);
    if (stored == Outcome::TooSoon) {
        j["error"] = "wait a minute";
        // This is the whole interval between codes, not the part still left of it.
        j["retry_after"] = m_settings.codeInterval;
        return Answer(j);
    }
    if (stored != Outcome::Ok) {
        j["error"] = "denied";
        return Answer(j);
    }
    // The lifetime is in seconds and the division drops the remainder: 600 reads as 10 minutes, 90
    // as 1.
    Mail mail{email, "Your log-in code",
              "Your code is " + code + ".\r\nIt is valid for " +
                  std::to_string(m_settings.codeLifetime / 60) +
                  " minutes. If you did not ask for it, ignore this mail."};
    // Counted before sending, so a delivery that fails still uses up part of both allowances.
    m_mailsPerAddress.Count(email, Now());
    if (!c.peer.empty()) m_mailsPerPeer.Count(c.peer, Now());
    if (!m_mailer.Send(mail)) {
        spdlog::error("mail delivery failed");
        j["error"] = "mail not sent";
        return Answer(j);
    }
    j["stat"] = 1;
    return Answer(j);
}

// Step three: trades a mailed code for the account's member id. Wrong guesses are counted per
// account, whichever address or device they come from.
Reply GameApi::CheckCode(const Form& f, const Caller& c) {
    const std::string* code = f.Find("code");
    if (!code) return BadRequest("email and code");
    const std::string& email = c.email;
    const Account& a = c.account;
    Json j;
    const std::string account = std::to_string(a.idx);
    // Wrong codes count across codes: a fresh code does not buy a fresh set of guesses.
    if (int64_t wait = m_wrongCodes.WaitFor(account, Now())) {
        j["status"] = 0;
        j["error"] = "too many wrong codes";
        j["retry_after"] = wait;
        return Answer(j);
    }
    const std::string typed = *code;
    // Handed to the storage, which calls it with the stored row, since the salt is known only
    // there. The length test skips hashing input that cannot be a code, and the constant-time
    // comparison does not reveal how much of the hash agreed.
    auto matches = [&](const CodeRow& row) {
        return typed.size() == 6 && ConstantTimeEquals(Sha256Hex(row.salt + typed), row.hash);
    };
    // A ticket was issued for the account's own confirmed address: nothing about the account changes.
    Outcome o = m_storage.ConsumeEmailCode(a.idx, email, matches, !c.byTicket, Now());
    // Every outcome but Ok counts as a wrong code, whatever the reason, and the answer does not
    // say which it was.
    if (o != Outcome::Ok) {
        m_wrongCodes.Count(account, Now());
        j["status"] = 0;
        return Answer(j);
    }
    // Consuming the code may have changed the account's state, while the caller's copy dates from
    // before it. The old state is used only if the account can no longer be read.
    auto after = m_storage.GetAccount(a.idx);
    j["status"] = 1;
    j["nickname"] = a.nickname;
    // Here a ticket holder first receives the real credential.
    j["member_id"] = a.memberId;
    j["stats"] = after ? after->stat : a.stat;
    return Answer(j);
}

// Sign-up and log-in in one: a known id returns its account, an unknown one creates it. Only a
// reply for an existing account has a nickname.
Reply GameApi::SignUpIdentity(const Form& f, Identity kind, const char* field) {
    const std::string* id = f.Find(field);
    if (!id) return BadRequest(field);
    Json j;
    // Must stay ahead of the lookup, because a known id is answered with the account's member id.
    if (!IdentityAccepted()) {
        j["error"] = "sign-in not verified on this server";
        return Answer(j);
    }
    if (!ValidIdentityId(id)) {
        j["error"] = "bad id";
        return Answer(j);
    }
    if (auto existing = m_storage.FindByIdentity(kind, *id)) {
        j["idx"] = existing->idx;
        j["member_id"] = existing->memberId;
        j["nickname"] = existing->nickname;
        return Answer(j);
    }
    NewAccount n;
    n.memberId = NewMemberId();
    n.stat = kind == Identity::Google ? kStatGoogle : kStatApple;
    n.device = CleanDevice(f.Find("device"));
    n.region = CleanRegion(f.Find("region"));
    n.flag = FlagOf(n.region);
    n.chips = m_settings.startingChips;
    (kind == Identity::Google ? n.googleId : n.appleId) = *id;
    try {
        j["idx"] = m_storage.CreateAccount(n, Now());
    } catch (const std::exception&) {
        // Two first sign-ins of one id at once: the other one created it.
        auto existing = m_storage.FindByIdentity(kind, *id);
        // The catch takes in any failure. If no account holds the id, it was not the race, and the
        // original exception goes on to the caller.
        if (!existing) throw;
        j["idx"] = existing->idx;
        j["member_id"] = existing->memberId;
        j["nickname"] = existing->nickname;
        return Answer(j);
    }
    j["member_id"] = n.memberId;
    return Answer(j);
}

Reply GameApi::SignUpGoogle(const Form& f, const Caller&) {
    return SignUpIdentity(f, Identity::Google, "googleid");
}
Reply GameApi::SignUpApple(const Form& f, const Caller&) {
    return SignUpIdentity(f, Identity::Apple, "appleid");
}

// The result is in stats: 1 linked, 0 when the id is taken, -1 for anything else, including an id
// that fails the checks.
Reply GameApi::LinkIdentity(const Form& f, const Account& a, Identity kind, const char* field) {
    const std::string* id = f.Find(field);
    if (!id) return BadRequest(field);
    Json j;
    if (!IdentityAccepted() || !ValidIdentityId(id)) {
        j["stats"] = -1;
        return Answer(j);
    }
    Outcome o = m_storage.LinkIdentity(a.idx, kind, *id);
    j["stats"] = o == Outcome::Ok ? 1 : o == Outcome::Taken ? 0 : -1;
    return Answer(j);
}

Reply GameApi::LinkGoogle(const Form& f, const Caller& c) {
    return LinkIdentity(f, c.account, Identity::Google, "googleid");
}
Reply GameApi::LinkApple(const Form& f, const Caller& c) {
    return LinkIdentity(f, c.account, Identity::Apple, "appleid");
}

Reply GameApi::DeleteUser(const Form&, const Caller& c) {
    if (!m_storage.DeleteAccount(c.account.idx)) return Forbidden();
    Json j;
    j["result"] = 1;
    return Answer(j);
}

// Every start of the game asks for this: written by hand rather than through a tree.
Reply GameApi::GetAllData(const Form&, const Caller& c) {
    const Account& a = c.account;
    std::string out;
    out.reserve(384);
    out += "{\"user\":[{";
    JsonMembers u(out);
    u.Int("idx", a.idx);
    u.Text("nickname", a.nickname);
    u.Int("pic", a.pic);
    u.Int("exp", a.exp);
    u.Int("level", a.level);
    u.Int("chip", a.chips);
    u.Text("flag", a.flag);
    u.Text("region", a.region);
    u.Int("cue_select", a.cueSelect);
    u.Int("cue_purchase", a.cueBits);
    u.Int("skill", a.skillBits);
    u.Int("mission", a.mission);
    u.Int("mission_energy", a.missionEnergy);
    // The player's page on the web, for the profile's share action.
    if (!a.publicId.empty()) u.Text("page_url", m_settings.publicBase + "/player/" + a.publicId);
    out += "}],\"record\":[";
    // Read with the credential check; ranks shown one-based, 0 when there is none.
    for (size_t i = 0; i < c.stats.size(); ++i) {
        const GameStats& g = c.stats[i];
        const int64_t rank = i < c.ranks.size() ? c.ranks[i] : -1;
        // The comma goes before every record but the first, so no trailing one needs removing.
        out += i ? ",{" : "{";
        JsonMembers r(out);
        r.Int("total", g.total);
        r.Int("win", g.win);
        r.Int("miss", g.miss);
        r.Int("highrun", g.highrun);
        r.Int("bankshot", g.bankshot);
        r.Int("score", g.score);
        r.Int("inning", g.inning);
        r.Real("ever", g.Ever());
        // Ranks arrive zero-based with -1 for none: 0 is shown as 1, and -1, or a rank missing
        // from a shorter list, as 0.
        r.Int("rank", rank >= 0 ? rank + 1 : 0);
        out += '}';
    }
    out += "]}";
    return JsonReply(out);
}

Reply GameApi::ChangeName(const Form& f, const Caller& c) {
    const std::string* raw = f.Find("nickname");
    if (!raw) return BadRequest("nickname");
    auto name = CleanNickname(*raw);
    if (!name) return BadRequest("nickname");
    if (!m_storage.SetNickname(c.account.idx, *name)) return Forbidden();
    Json j;
    j["result"] = 1;
    // The cleaned name is returned, since it may differ from what was typed.
    j["nickname"] = *name;
    return Answer(j);
}

Reply GameApi::ChangePicture(const Form& f, const Caller& c) {
    auto pic = f.Int("pic");
    if (!pic || *pic < 0 || *pic > 9999) return BadRequest("pic");
    m_storage.SetPicture(c.account.idx, static_cast<int>(*pic));
    Json j;
    j["result"] = 1;
    return Answer(j);
}

Reply GameApi::SetMission(const Form& f, const Caller& c) {
    auto stage = f.Int("stage");
    auto energy = f.Int("energy");
    if (!stage || !energy) return BadRequest("stage and energy");
    Json j;
    // Both upper bounds are included. ChipUpdate pays for stage mission - 1, so the value
    // kMissionStages is needed for the last reward. The answer is 0 when stored, 1 when the
    // storage refuses and 2 when out of range.
    if (*stage < 0 || *stage > catalogue::kMissionStages || *energy < 0 ||
        *energy > catalogue::kMissionTries) {
        j["error"] = 2;
    } else {
        j["error"] =
            m_storage.SetMission(c.account.idx, static_cast<int>(*stage), static_cast<int>(*energy)) ? 0 : 1;
    }
    return Answer(j);
}

}  // namespace backend
