// The stakes charged through this server, kept for a match's time, so that a refund, a penalty and a
// result can be tied to a match that was really played; and the chips each account gained today.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace backend {

class MatchBook {
public:
    // Two stakes of the same amount at most this far apart are the two seats of one match.
    static constexpr int64_t kPairSeconds = 120;

    MatchBook(int64_t matchSeconds, int64_t gainPerDay)
        : m_matchSeconds(matchSeconds), m_gainPerDay(gainPerDay) {}

    void Charged(int64_t idx, int64_t stake, int64_t now);
    // The caller's own stake comes back once, only a stake it paid, and not after its result.
    bool TakeRefund(int64_t idx, int64_t stake, int64_t now);
    // The target left a match against the caller: both paid this stake for it, and neither seat was
    // penalised yet. Marks both seats.
    bool TakePenalty(int64_t caller, int64_t target, int64_t stake, int64_t now);
    // The stake of the caller's latest match neither refunded nor reported; marks it reported.
    std::optional<int64_t> TakeResult(int64_t idx, int64_t now);
    // A mission stage pays once per account, within the day's allowance: nullptr when it pays, else
    // why not.
    const char* PayMission(int64_t idx, int stage, int64_t amount, int64_t now);
    // Counts a gain against today's allowance; false (nothing counted) when it would pass it.
    bool Gain(int64_t idx, int64_t amount, int64_t now);

private:
    struct Stake {
        int64_t amount;
        int64_t at;
        bool settled = false;    // refunded or its result reported: a match ends one way
        bool penalised = false;  // this seat was charged a penalty
        bool penaltySent = false;
    };
    std::vector<Stake>& Live(int64_t idx, int64_t now);
    bool GainLocked(int64_t idx, int64_t amount,
                    int64_t now);  // the account's stakes still within a match's time

    int64_t m_matchSeconds;
    int64_t m_gainPerDay;
    std::mutex m_mutex;
    std::unordered_map<int64_t, std::vector<Stake>> m_stakes;
    std::unordered_map<int64_t, std::unordered_set<int>> m_missions;
    struct Day {
        int64_t day;
        int64_t gained;
    };
    std::unordered_map<int64_t, Day> m_gains;
};

}  // namespace backend
