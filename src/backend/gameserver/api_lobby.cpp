// Player counts per room level, and the ranking boards.
#include "backend/gameserver/json_out.h"
#include "backend/gameserver/periods.h"
#include "game/core/lobby_names.h"

namespace backend {

namespace {

// IndexOf gives a negative value for a name not in the list, so only listed modes reach the
// storage.
bool KnownMode(const std::string& mode) {
    return lobby::IndexOf(lobby::kPresenceModes, mode) >= 0;
}

bool KnownField(const std::string& field) {
    return lobby::IndexOf(lobby::kPresenceFields, field) >= 0;
}

// Every member a text integer: the client parses these from JSON strings.
Json RankJson(const RankRow& r) {
    Json j;
    j["idx"] = std::to_string(r.idx);
    j["nickname"] = r.nickname;
    j["region"] = r.region;
    j["rank"] = std::to_string(r.rank);
    j["win"] = std::to_string(r.win);
    j["inning"] = std::to_string(r.inning);
    j["jumsu"] = std::to_string(r.jumsu);
    return j;
}

// low..high: what the count (a set count, or a change) may be.
Reply PresenceForm(const Form& f, int64_t low, int64_t high, std::string* mode, std::string* field,
                   int64_t* count) {
    // The outputs are written only after all three fields pass. Both limits are included.
    const std::string* m = f.Find("mode");
    const std::string* fl = f.Find("field");
    auto c = f.Int("count");
    if (!m || !KnownMode(*m)) return BadRequest("mode");
    if (!fl || !KnownField(*fl)) return BadRequest("field");
    if (!c || *c < low || *c > high) return BadRequest("count");
    *mode = *m;
    *field = *fl;
    *count = *c;
    // A default Reply stands for "valid": callers go on only when its status is 200.
    return Reply{};
}

}  // namespace

// Despite its name this adds to the count: a player entering can send 1 and one leaving -1, so the
// lower limit is the negative of the upper one.
Reply GameApi::SetUserGameMode(const Form& f, const Caller&) {
    std::string mode, field;
    int64_t count = 0;
    Reply bad = PresenceForm(f, -m_settings.presenceMax, m_settings.presenceMax, &mode, &field, &count);
    if (bad.status != 200) return bad;
    m_storage.AddPresence(mode, field, count);
    Json j;
    j["result"] = 1;
    return Answer(j);
}

// Despite its name this replaces the count with the one sent, so negative values are refused.
Reply GameApi::ModifyUserGameMode(const Form& f, const Caller&) {
    std::string mode, field;
    int64_t count = 0;
    // The game sends no credential here: the count is only bounded to what a lobby can hold.
    Reply bad = PresenceForm(f, 0, m_settings.presenceMax, &mode, &field, &count);
    if (bad.status != 200) return bad;
    m_storage.SetPresence(mode, field, count);
    Json j;
    j["result"] = 1;
    return Answer(j);
}

Reply GameApi::GetUserGameMode(const Form& f, const Caller&) {
    const std::string* mode = f.Find("mode");
    if (!mode || !KnownMode(*mode)) return BadRequest("mode");
    auto counts = m_storage.GetPresence(*mode);
    Json j;
    // Each listed field gets a member, as text like the numbers in RankJson.
    for (const char* field : lobby::kPresenceFields) j[field] = std::to_string(counts[field]);
    return Answer(j);
}

// Turns the form's mode into its index in kBoardModes and its type into a period: 0 is the default
// period, 1 the current week, 2 the current month. On false the outputs must not be used; mode may
// then be -1.
bool GameApi::Board(const Form& f, int* mode, BoardPeriod* period) {
    const std::string* m = f.Find("mode");
    auto type = f.Int("type");
    if (!m || !type) return false;
    *mode = lobby::IndexOf(lobby::kBoardModes, *m);
    if (*mode < 0) return false;
    switch (*type) {
        case 0:
            *period = BoardPeriod{};
            return true;
        case 1:
        case 2:
            *period = CurrentPeriod(static_cast<int>(*type));
            return true;
        default:
            return false;
    }
}

Reply GameApi::LeaderBoard(const Form& f, const Caller&) {
    int mode = 0;
    BoardPeriod period;
    if (!Board(f, &mode, &period)) return BadRequest("mode and type");
    // Started as an array so that an empty board is sent as [] and not as null.
    Json rows = Json::array();
    for (const RankRow& r : m_storage.Leaderboard(mode, period, 100)) rows.push_back(RankJson(r));
    return Answer(rows);
}

// The shape of the answer tells the cases apart: an array with one row when ranked, a plain object
// when not.
Reply GameApi::MyRanking(const Form& f, const Caller& c) {
    int mode = 0;
    BoardPeriod period;
    if (!Board(f, &mode, &period)) return BadRequest("mode and type");
    auto row = m_storage.RankOf(c.account.idx, mode, period);
    if (!row) {
        Json j;
        j["error"] = 0;  // not ranked in this period
        return Answer(j);
    }
    return Answer(Json::array({RankJson(*row)}));
}

// Kind 1 is the week, any other the month, identified by its start. UpdateResult files matches
// under periods from this same function, so a change here affects both writing and reading the
// boards.
BoardPeriod GameApi::CurrentPeriod(int kind) const {
    const int off = m_settings.boardOffsetMinutes;
    return BoardPeriod{kind, (kind == 1 ? WeekOf(Now(), off) : MonthOf(Now(), off)).start};
}

// The client gets the days by number, the last day before the first: "0" and "1" for the week, "2"
// and "3" for the month. The offset is the one the boards use, so the dates match their periods.
Reply GameApi::GetRankDay(const Form&, const Caller&) {
    const int off = m_settings.boardOffsetMinutes;
    const Period week = WeekOf(Now(), off), month = MonthOf(Now(), off);
    Json j;
    j["0"] = LastDayText(week, off);
    j["1"] = FirstDayText(week, off);
    j["2"] = LastDayText(month, off);
    j["3"] = FirstDayText(month, off);
    return Answer(Json::array({j}));
}

}  // namespace backend
