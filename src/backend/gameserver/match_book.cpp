#include "backend/gameserver/match_book.h"

#include <algorithm>
#include <cstdlib>

namespace backend {

std::vector<MatchBook::Stake>& MatchBook::Live(int64_t idx, int64_t now) {
    auto& v = m_stakes[idx];
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Stake& s) { return now - s.at > m_matchSeconds; }),
            v.end());
    return v;
}

void MatchBook::Charged(int64_t idx, int64_t stake, int64_t now) {
    std::lock_guard lock(m_mutex);
    auto& v = Live(idx, now);
    v.push_back(Stake{stake, now});
    // A player charges one stake per match: a long list is someone charging in a loop.
    if (v.size() > 64) v.erase(v.begin());
}

bool MatchBook::TakeRefund(int64_t idx, int64_t stake, int64_t now) {
    std::lock_guard lock(m_mutex);
    auto& v = Live(idx, now);
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        if (it->amount == stake && !it->settled) {
            it->settled = true;
            return true;
        }
    }
    return false;
}

bool MatchBook::TakePenalty(int64_t caller, int64_t target, int64_t stake, int64_t now) {
    std::lock_guard lock(m_mutex);
    auto& mine = Live(caller, now);
    auto& theirs = Live(target, now);
    for (auto m = mine.rbegin(); m != mine.rend(); ++m) {
        if (m->amount != stake || m->penaltySent) continue;
        for (auto t = theirs.rbegin(); t != theirs.rend(); ++t) {
            if (t->amount != stake || t->penalised || std::llabs(t->at - m->at) > kPairSeconds) continue;
            m->penaltySent = true;
            t->penalised = true;
            return true;
        }
    }
    return false;
}

std::optional<int64_t> MatchBook::TakeResult(int64_t idx, int64_t now) {
    std::lock_guard lock(m_mutex);
    auto& v = Live(idx, now);
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        if (!it->settled) {
            it->settled = true;
            return it->amount;
        }
    }
    return std::nullopt;
}

const char* MatchBook::PayMission(int64_t idx, int stage, int64_t amount, int64_t now) {
    std::lock_guard lock(m_mutex);
    auto& paid = m_missions[idx];
    if (paid.count(stage)) return "mission already paid";
    if (!GainLocked(idx, amount, now)) return "over the day's chip allowance";
    paid.insert(stage);
    return nullptr;
}

bool MatchBook::Gain(int64_t idx, int64_t amount, int64_t now) {
    std::lock_guard lock(m_mutex);
    return GainLocked(idx, amount, now);
}

bool MatchBook::GainLocked(int64_t idx, int64_t amount, int64_t now) {
    Day& d = m_gains[idx];
    const int64_t today = now / 86400;
    if (d.day != today) d = Day{today, 0};
    if (amount > m_gainPerDay - d.gained) return false;
    d.gained += amount;
    return true;
}

}  // namespace backend
