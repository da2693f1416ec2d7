/*
 * Keeps, per player, the stakes charged for recent matches, the chips gained today and the mission
 * stages paid, each as a short text record in a SharedState. Charged adds a stake; TakeRefund,
 * TakeResult and TakePenalty later look for a matching one and flag it, so that it cannot be used
 * twice for the same purpose. Gain and PayMission draw on one daily allowance. Each operation
 * reads, decides and rewrites inside a single ChangeShared call, with its outcome carried out
 * through captured variables.
 */
#include "backend/gameserver/match_book.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string_view>

namespace backend {

namespace {

std::string StakesKey(int64_t idx) {
    return "book:stakes:" + std::to_string(idx);
}
std::string GainKey(int64_t idx) {
    return "book:gain:" + std::to_string(idx);
}
std::string MissionsKey(int64_t idx) {
    return "book:missions:" + std::to_string(idx);
}

constexpr int64_t kDay = 86400;

// The next whitespace-separated integer of text from at; false when there is none.
bool NextNumber(std::string_view text, size_t* at, int64_t* out) {
    while (*at < text.size() && (text[*at] == ' ' || text[*at] == '\t' || text[*at] == '\n')) ++*at;
    // from_chars skips no whitespace itself, hence the loop above. A number too large for int64_t
    // counts as none.
    const char* begin = text.data() + *at;
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), *out);
    if (ec != std::errc() || end == begin) return false;
    *at += static_cast<size_t>(end - begin);
    return true;
}

// The longest int64_t takes 20 characters, so the buffer always suffices.
void AppendNumber(std::string* out, int64_t v) {
    char digits[24];
    out->append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

}  // namespace

// Without a state from the caller the book creates a MemoryState of its own; a given one is not
// taken over.
MatchBook::MatchBook(int64_t matchSeconds, int64_t gainPerDay, SharedState* state)
    : m_matchSeconds(matchSeconds),
      m_gainPerDay(gainPerDay),
      m_own(state ? nullptr : std::make_unique<MemoryState>()),
      m_state(state ? *state : *m_own) {}

// A stake is written "amount at flags", stakes separated by ';'. Read on every charge, refund and
// result inside the write transaction, so it is parsed by hand rather than through a stream.
std::vector<MatchBook::Stake> MatchBook::Live(const std::string& value, int64_t now) const {
    std::vector<Stake> out;
    std::string_view rest(value);
    while (!rest.empty()) {
        const size_t semi = rest.find(';');
        const std::string_view item = rest.substr(0, semi);
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        Stake s;
        int64_t flags = 0;
        size_t at = 0;
        // A malformed item is skipped, and so vanishes when the list is next written.
        if (!NextNumber(item, &at, &s.amount) || !NextNumber(item, &at, &s.at) ||
            !NextNumber(item, &at, &flags))
            continue;
        // Flags are bits: "500 1000 3" is a stake of 500 made at 1000, settled and penalised, with
        // no penalty sent.
        s.settled = flags & 1;
        s.penalised = flags & 2;
        s.penaltySent = flags & 4;
        // A stake exactly m_matchSeconds old is still live, which is why the records are given one
        // second more before they expire.
        if (now - s.at <= m_matchSeconds) out.push_back(s);
    }
    return out;
}

// The inverse of Live. Order is kept, oldest first, since the searches from the back rely on it to
// find the newest stake.
std::string MatchBook::Write(const std::vector<Stake>& stakes) {
    std::string out;
    out.reserve(stakes.size() * 20);
    for (const Stake& s : stakes) {
        const int flags = (s.settled ? 1 : 0) | (s.penalised ? 2 : 0) | (s.penaltySent ? 4 : 0);
        AppendNumber(&out, s.amount);
        out += ' ';
        AppendNumber(&out, s.at);
        out += ' ';
        AppendNumber(&out, flags);
        out += ';';
    }
    return out;
}

void MatchBook::Charged(int64_t idx, int64_t stake, int64_t now) {
    m_state.ChangeShared({StakesKey(idx)}, now, now + m_matchSeconds + 1, [&](std::vector<std::string>& v) {
        // Every charge passes here: the stakes still live are copied as they are written, not read
        // into a list and written out again. Only their times are read.
        std::vector<std::string_view> live;
        std::string_view rest(v[0]);
        while (!rest.empty()) {
            const size_t semi = rest.find(';');
            const std::string_view item = rest.substr(0, semi);
            rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
            int64_t amount = 0, at = 0, flags = 0;
            size_t pos = 0;
            if (!NextNumber(item, &pos, &amount) || !NextNumber(item, &pos, &at) ||
                !NextNumber(item, &pos, &flags))
                continue;
            if (now - at <= m_matchSeconds) live.push_back(item);
        }
        // A player charges one stake per match: a long list is someone charging in a loop.
        constexpr size_t kMaxStakes = 64;
        // Leaves room for the new stake by dropping the oldest: with 70 live, from is 7, so 63
        // stay and the new one makes 64.
        const size_t from = live.size() >= kMaxStakes ? live.size() - (kMaxStakes - 1) : 0;
        std::string out;
        out.reserve(v[0].size() + 24);
        for (size_t i = from; i < live.size(); ++i) {
            out.append(live[i]);
            out += ';';
        }
        AppendNumber(&out, stake);
        out += ' ';
        AppendNumber(&out, now);
        out += " 0;";
        // The items in live point into v[0], so it may be replaced only once out is complete.
        v[0] = std::move(out);
    });
}

// Settles the newest unsettled stake of exactly this amount. TakeResult sets the same flag, so a
// stake yields a refund or a result, not both.
bool MatchBook::TakeRefund(int64_t idx, int64_t stake, int64_t now) {
    bool taken = false;
    auto key = StakesKey(idx);
    m_state.ChangeShared({key}, now, now + m_matchSeconds + 1, [&](std::vector<std::string>& v) {
        // Reset inside the change, so a repeated run would not keep an earlier answer.
        taken = false;
        auto stakes = Live(v[0], now);
        for (auto it = stakes.rbegin(); it != stakes.rend(); ++it) {
            if (it->amount == stake && !it->settled) {
                it->settled = true;
                taken = true;
                break;
            }
        }
        v[0] = Write(stakes);
    });
    return taken;
}

// Needs a stake of the same amount on both sides, charged at most kPairSeconds apart. The caller's
// is marked as having sent a penalty and the target's as penalised, so neither serves again in
// that role. Settled stakes still count.
bool MatchBook::TakePenalty(int64_t caller, int64_t target, int64_t stake, int64_t now) {
    if (caller == target) return false;
    bool taken = false;
    m_state.ChangeShared(
        {StakesKey(caller), StakesKey(target)}, now, now + m_matchSeconds + 1,
        [&](std::vector<std::string>& v) {
            taken = false;
            auto mine = Live(v[0], now);
            auto theirs = Live(v[1], now);
            // The break below leaves only the inner loop; testing taken here stops the outer one
            // after the first pair.
            for (auto m = mine.rbegin(); m != mine.rend() && !taken; ++m) {
                if (m->amount != stake || m->penaltySent) continue;
                for (auto t = theirs.rbegin(); t != theirs.rend(); ++t) {
                    if (t->amount != stake || t->penalised || std::llabs(t->at - m->at) > kPairSeconds)
                        continue;
                    m->penaltySent = true;
                    t->penalised = true;
                    taken = true;
                    break;
                }
            }
            v[0] = Write(mine);
            v[1] = Write(theirs);
        });
    return taken;
}

// Settles the newest unsettled stake whatever its amount and returns that amount, or nullopt when
// none is left.
std::optional<int64_t> MatchBook::TakeResult(int64_t idx, int64_t now) {
    std::optional<int64_t> amount;
    m_state.ChangeShared({StakesKey(idx)}, now, now + m_matchSeconds + 1, [&](std::vector<std::string>& v) {
        amount.reset();
        auto stakes = Live(v[0], now);
        for (auto it = stakes.rbegin(); it != stakes.rend(); ++it) {
            if (!it->settled) {
                it->settled = true;
                amount = it->amount;
                break;
            }
        }
        v[0] = Write(stakes);
    });
    return amount;
}

// The record is "day gained", and a record of another day, or an empty one, counts as nothing
// gained. With a limit of 1000 and "2 300" on day 2, 700 is accepted and gives "2 1000", while 701
// is refused and leaves the record alone.
bool MatchBook::GainIn(std::string& value, int64_t amount, int64_t now) const {
    const int64_t today = now / kDay;
    int64_t day = 0, gained = 0;
    std::istringstream(value) >> day >> gained;
    if (day != today) gained = 0;
    if (amount > m_gainPerDay - gained) return false;
    value = std::to_string(today) + ' ' + std::to_string(gained + amount);
    return true;
}

// Returns null when paid, otherwise the reason for refusal. Both records change together, so a
// stage is marked paid only if the allowance covered it.
const char* MatchBook::PayMission(int64_t idx, int stage, int64_t amount, int64_t now) {
    const char* why = nullptr;
    // The paid stages never expire; the whole change keeps the later expiry of the two records.
    m_state.ChangeShared({MissionsKey(idx), GainKey(idx)}, now, 0, [&](std::vector<std::string>& v) {
        why = nullptr;
        std::set<int> paid;
        std::istringstream in(v[0]);
        for (int s; in >> s;) paid.insert(s);
        if (paid.count(stage)) {
            why = "mission already paid";
            return;
        }
        // GainIn books the amount as soon as it succeeds, so it must come after the check for a
        // stage already paid.
        if (!GainIn(v[1], amount, now)) {
            why = "over the day's chip allowance";
            return;
        }
        paid.insert(stage);
        std::string out;
        for (int s : paid) out += std::to_string(s) + ' ';
        v[0] = out;
    });
    return why;
}

// The record expires at the next UTC midnight: at 90000, in day 1, that is 172800.
bool MatchBook::Gain(int64_t idx, int64_t amount, int64_t now) {
    bool ok = false;
    m_state.ChangeShared({GainKey(idx)}, now, (now / kDay + 1) * kDay,
                         [&](std::vector<std::string>& v) { ok = GainIn(v[0], amount, now); });
    return ok;
}

}  // namespace backend
