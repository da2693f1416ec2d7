// Chips, purchases, the equipped cue, match results and penalties.
#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>

#include "backend/gameserver/json_out.h"
#include "game/core/catalogue.h"

namespace backend {

Json AccountStatsJson(const GameStats& g, int64_t rank);

namespace {

// Amounts a client may send: what fits the client's own 32-bit fields.
bool FitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

Reply ChipAnswer(const ChipChange& c) {
    Json j;
    if (c.outcome == Outcome::Ok) {
        j["chip"] = c.balance;
    } else {
        j["error"] = c.outcome == Outcome::NotEnough      ? "not enough chips"
                     : c.outcome == Outcome::AlreadyOwned ? "already owned"
                     : c.outcome == Outcome::BadItemSet   ? "item set does not match"
                     : c.outcome == Outcome::LevelTooLow  ? "level too low"
                                                          : "refused";
    }
    return Answer(j);
}

Reply Refused(const char* why) {
    Json j;
    j["error"] = why;
    return Answer(j);
}

int SingleBit(int64_t v) {
    if (v <= 0 || (v & (v - 1)) != 0) return -1;
    int bit = 0;
    while (!(v & 1)) {
        v >>= 1;
        ++bit;
    }
    return bit;
}

// The most a match for this stake can pay and score: the largest of the rooms with that stake.
struct MatchBounds {
    int64_t reward = 0;
    int64_t score = 0;
    int64_t winExp = 0;
    int64_t lossExp = 0;
};

MatchBounds BoundsForStake(int64_t stake) {
    MatchBounds b;
    for (const auto& row : catalogue::kRooms) {
        for (size_t col = 0; col < row.size(); ++col) {
            const catalogue::RoomRow& room = row[col];
            if (room.iChip != stake) continue;
            b.reward = std::max<int64_t>(b.reward, 2 * int64_t{room.iReward});  // doubled against no score
            // A fight's skills can double what a point is worth: allow twice the target.
            b.score = std::max<int64_t>(b.score, 2 * int64_t{room.iLimitScore});
            b.winExp = std::max<int64_t>(b.winExp, 5 * static_cast<int64_t>(col) + 20 + 5);
        }
    }
    // Three-ball rows add twice the average, which is at most the score.
    b.winExp += 2 * b.score;
    b.lossExp = 5 + 2 * b.score;
    return b;
}

constexpr int64_t kMaxInnings = 1000;

}  // namespace

// The game sends a room's stake as a charge, the same stake back when the opponent left early, and
// a mission's reward; nothing else moves chips here.
Reply GameApi::ChipUpdate(const Form& f, const Caller& c) {
    auto chip = f.Int("chip");
    if (!chip || !FitsInt32(*chip)) return BadRequest("chip");
    auto inapp = f.Int("inapp");
    const std::string reason = inapp && *inapp != 0 ? "chip_update_inapp" : "chip_update";
    const Account& a = c.account;
    const int64_t now = Now();
    if (*chip < 0) {
        if (!catalogue::IsRoomStake(-*chip)) return RefuseChange(a.idx, "not a room's stake", *chip);
        ChipChange change = m_storage.ApplyChips(a.idx, *chip, "stake", false, now);
        if (change.outcome == Outcome::Ok) m_book.Charged(a.idx, -*chip, now);
        return ChipAnswer(change);
    }
    if (*chip == 0) return ChipAnswer(m_storage.ApplyChips(a.idx, 0, reason, false, now));
    if (catalogue::IsRoomStake(*chip) && m_book.TakeRefund(a.idx, *chip, now))
        return ChipAnswer(m_storage.ApplyChips(a.idx, *chip, "refund", false, now));
    const int stage = a.mission - 1;
    if (stage < 0 || stage >= catalogue::kMissionStages || *chip != catalogue::MissionReward(stage))
        return RefuseChange(a.idx, "no stake to refund nor mission reward", *chip);
    if (const char* why = m_book.PayMission(a.idx, stage, *chip, now)) return RefuseChange(a.idx, why, *chip);
    return ChipAnswer(m_storage.ApplyChips(a.idx, *chip, "mission:" + std::to_string(stage), false, now));
}

Reply GameApi::RefuseChange(int64_t idx, const char* why, int64_t amount) {
    spdlog::warn("refused {} chips for account {}: {}", amount, idx, why);
    return Refused("refused");
}

Reply GameApi::RefreshChip(const Form&, const Caller& c) {
    Json j;
    j["chip"] = c.account.chips;
    return Answer(j);
}

Reply GameApi::PurchaseCue(const Form& f, const Caller& c) {
    auto chip = f.Int("chip");
    auto bits = f.Int("cue");
    auto index = f.Int("cueIndex");
    if (!chip || !bits || !index) return BadRequest("chip, cue and cueIndex");
    // The free cue is everyone's: nobody buys it.
    const int64_t price = *index != catalogue::kFreeCue && *index >= 0 && *index < catalogue::kCueCount
                              ? catalogue::CuePrice(static_cast<int>(*index))
                              : -1;
    if (price < 0) return Refused("no such cue");
    if (*chip != -price) return Refused("wrong price");
    Purchase p{Purchase::Kind::Cue, static_cast<int>(*index), price, 0, *bits};
    return ChipAnswer(m_storage.BuyItem(c.account.idx, p, Now()));
}

Reply GameApi::PurchaseSkill(const Form& f, const Caller& c) {
    auto chip = f.Int("chip");
    auto bits = f.Int("skill");
    if (!chip || !bits) return BadRequest("chip and skill");
    const Account& a = c.account;
    // The form names no skill: it is the one bit the sent set adds to what the account owns.
    const int skill = SingleBit(*bits & ~a.skillBits);
    const catalogue::SkillRow* s = catalogue::FindSkill(skill);
    if (!s) return Refused(*bits & ~a.skillBits ? "item set does not match" : "already owned");
    if (*chip != -s->iPrice) return Refused("wrong price");
    Purchase p{Purchase::Kind::Skill, skill, s->iPrice, s->iLevel, *bits};
    return ChipAnswer(m_storage.BuyItem(a.idx, p, Now()));
}

Reply GameApi::ChangeCue(const Form& f, const Caller& c) {
    auto index = f.Int("cueIndex");
    if (!index) return BadRequest("cueIndex");
    if (*index < 0 || *index >= catalogue::kCueCount ||
        m_storage.EquipCue(c.account.idx, static_cast<int>(*index)) != Outcome::Ok)
        return Reply{409, "{\"error\":\"cue not owned\"}", "application/json"};
    Json j;
    j["result"] = 1;
    return Answer(j);
}

Reply GameApi::UpdateResult(const Form& f, const Caller& c) {
    static const char* kFields[] = {"mode",     "chip", "win",   "miss",  "highrun",
                                    "bankshot", "exp",  "score", "inning"};
    int64_t v[9];
    for (int i = 0; i < 9; ++i) {
        auto x = f.Int(kFields[i]);
        if (!x || !FitsInt32(*x)) return BadRequest(kFields[i]);
        v[i] = *x;
    }
    // "ever" and "level" are the client's own derivations; the server keeps its own.
    if (f.Has("ever") && !f.Real("ever")) return BadRequest("ever");
    const Account& a = c.account;
    MatchReport r;
    r.mode = static_cast<int>(v[0]);
    r.chip = v[1];
    r.win = v[2];
    r.miss = v[3];
    r.highrun = v[4];
    r.bankshot = v[5];
    r.exp = v[6];
    r.score = v[7];
    r.inning = v[8];
    if ((r.mode != 0 && r.mode != 1) || (r.win != 0 && r.win != 1) || r.miss < 0 || r.highrun < 0 ||
        r.bankshot < 0 || r.exp < 0 || r.score < 0 || r.inning < 0)
        return Refused("bad result");
    // A result belongs to a match whose stake this server charged, and stays inside what that
    // room can give.
    const int64_t now = Now();
    auto stake = m_book.TakeResult(a.idx, now);
    if (!stake) return RefuseChange(a.idx, "result without a match", r.chip);
    const MatchBounds b = BoundsForStake(*stake);
    const bool chipOk = r.win ? r.chip == b.reward || r.chip == b.reward / 2 : r.chip == 0;
    if (!chipOk || r.score > b.score || r.highrun > r.score || r.bankshot > r.score ||
        r.inning > kMaxInnings || r.miss > kMaxInnings || r.exp > (r.win ? b.winExp : b.lossExp))
        return RefuseChange(a.idx, "result beyond the room's bounds", r.chip);
    if (r.chip > 0 && !m_book.Gain(a.idx, r.chip, now))
        return RefuseChange(a.idx, "over the day's chip allowance", r.chip);
    r.periods = {CurrentPeriod(1), CurrentPeriod(2)};
    MatchOutcome m = m_storage.RecordMatch(a.idx, r, catalogue::LevelForExperience, now);
    if (m.outcome != Outcome::Ok)
        return Refused(m.outcome == Outcome::NotEnough ? "not enough chips" : "refused");
    auto rank = m_storage.RankOf(a.idx, r.mode, BoardPeriod{});
    Json j;
    j["chip"] = m.chips;
    const Json stats = AccountStatsJson(m.stats, rank ? rank->rank + 1 : 0);
    for (auto it = stats.begin(); it != stats.end(); ++it) j[it.key()] = it.value();
    return Answer(j);
}

// The form's idx is the opponent's: the caller is known by its member id alone.
Reply GameApi::PenaltyChip(const Form& f, const Caller& c) {
    auto target = f.Int("idx");
    auto chip = f.Int("chip");
    if (!target || !chip) return BadRequest("idx, chip and member_id");
    if (c.account.idx == *target) return Forbidden();
    // A penalty is a room's stake, sent as a charge.
    if (*chip >= 0 || *chip == INT64_MIN || !catalogue::IsRoomStake(-*chip)) return BadRequest("chip");
    // Only the opponent of a match both stakes of which this server charged, once per match.
    if (!m_book.TakePenalty(c.account.idx, *target, -*chip, Now())) {
        spdlog::warn("refused a penalty from account {} on account {}: no such match", c.account.idx,
                     *target);
        return Forbidden();
    }
    ChipChange change =
        m_storage.ApplyChips(*target, *chip, "penalty:" + std::to_string(c.account.idx), true, Now());
    if (change.outcome != Outcome::Ok)
        return Reply{404, "{\"error\":\"no such account\"}", "application/json"};
    Json j;
    j["result"] = 1;
    return Answer(j);
}

}  // namespace backend
