// The stakes charged through the game servers, kept for a match's time, so that a refund, a penalty
// and a result can be tied to a match that was really played; and the chips each account gained
// today. Kept in the shared state, so a stake charged through one server is settled through any.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/storage/shared_state.h"

namespace backend {

class MatchBook {
public:
    // Two stakes of the same amount at most this far apart are the two seats of one match.
    static constexpr int64_t kPairSeconds = 120;

    // Without a shared state the book keeps to this process.
    MatchBook(int64_t matchSeconds, int64_t gainPerDay, SharedState* state = nullptr);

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
        int64_t amount = 0;
        int64_t at = 0;
        bool settled = false;    // refunded or its result reported: a match ends one way
        bool penalised = false;  // this seat was charged a penalty
        bool penaltySent = false;
    };
    // The account's stakes still within a match's time.
    std::vector<Stake> Live(const std::string& value, int64_t now) const;
    static std::string Write(const std::vector<Stake>& stakes);
    // Counts amount against the day's total held in value; false when it would pass the allowance.
    bool GainIn(std::string& value, int64_t amount, int64_t now) const;

    int64_t m_matchSeconds;
    int64_t m_gainPerDay;
    std::unique_ptr<MemoryState> m_own;
    SharedState& m_state;
};

}  // namespace backend
