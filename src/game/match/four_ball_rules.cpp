// Four-ball: the cue ball must touch both reds in one stroke; touching the opponent's cue ball is a
// foul, touching nothing a penalty, and a seat on its last point must finish three-cushion style.
// Points are awarded when the balls have stopped.
#include <array>

#include "game/core/snd_ui.h"
#include "game/match/rules.h"

using Act = RefereeAct::Kind;

namespace {
// The code goes into captions as well as acts, so the verdict lists what was said apart from the
// act that shows it.
void Msg(StrokeVerdict& v, int code) {
    v.captions.push_back(code);
    v.acts.push_back({.kind = Act::GameMsg, .code = code, .atContact = true});
}

void Penalty(StrokeVerdict& v) {
    v.penalty = true;
    v.bannerTitle = "FUCKING";
    v.bannerSub = "PENALTY";
    v.acts.push_back({.kind = Act::Banner, .key = "FUCKING", .sub = "PENALTY", .delay = 0.5f, .hold = 2.5f});
}

void Finish(StrokeVerdict& v, const char* effText, bool atContact) {
    v.acts.push_back({.kind = Act::ScoreEff, .atContact = atContact});
    v.caption = effText;
    v.acts.push_back({.kind = Act::EffText, .key = effText});
}
}  // namespace

// Tests only the newest entry for the foul, then scans the whole log again, because the verdict
// keeps no count of cushions or balls. In success, -1 is undecided, 0 failed, 1 both reds touched
// and 2 the match won. A failed stroke stays failed whatever is touched later.
StrokeVerdict referee::FourBallContact(StrokeVerdict v, const std::vector<int>& log, const RefereeMode& m) {
    if (v.success == 0 || log.empty()) return v;
    const int type = log.back();
    const bool last = m.lastPoint;
    const int cue = m.cueBall;
    // The opponent's cue ball, at any moment of the stroke, is a foul.
    if ((cue == 0 && type == 1) || (cue == 1 && type == 0)) {
        v.success = 0;
        v.turnChange = true;
        if (last) {
            Msg(v, GameMsgCode::kFail2);
            return v;
        }
        Msg(v, GameMsgCode::kMiss);
        Penalty(v);
        return v;
    }
    // Without this, each contact after the winning one would reach the same result again and add
    // its captions and effects a second time.
    if (v.success == 2) return v;

    std::array<bool, 4> marked{};
    // The cue ball's own number is marked beforehand, so it can never count as one of the two
    // touched balls.
    if (cue >= 0 && cue <= 3) marked[static_cast<size_t>(cue)] = true;
    int cushions = 0, distinct = 0;
    const size_t n = log.size();
    for (size_t i = 0; i < n; ++i) {
        const int entry = log[i];
        if (entry == ContactCode::kCushion) {
            ++cushions;
            continue;
        }
        if (entry < 0 || entry > 3) continue;
        const bool fresh = !marked[static_cast<size_t>(entry)];
        if (fresh) {
            ++distinct;
            // The flag lives in the verdict, not in this scan, so scanning the same first contact
            // again does not repeat the message.
            if (!v.firstHit) {
                v.firstHit = true;
                Msg(v, GameMsgCode::kHit);
            }
            marked[static_cast<size_t>(entry)] = true;
        }
        if (distinct < 2) continue;
        if (last) {
            // Counts the cushions before the second red. With cue ball 0, the log 2,10,10,10,3
            // reaches ball 3 with 3 cushions and wins, while 2,10,3 has 1 and fails.
            if (cushions <= 2) {
                Msg(v, GameMsgCode::kFail2);
                v.success = 0;
            } else {
                v.success = 2;
                v.turnChange = false;
                Msg(v, GameMsgCode::kShot);
                Finish(v, "THREE", false);
                v.captions.push_back(CaptionCode::kSuccess);
                v.acts.push_back({.kind = Act::Caption, .code = CaptionCode::kSuccess, .atContact = true});
            }
            return v;
        }
        v.success = 1;
        v.turnChange = false;
        // Celebrated once: at the contact just reported, when it is that ball's first of the stroke.
        if (i + 1 == n && fresh) {
            // For cue ball 0, the log 2,3 gets here at ball 3. With 2,3,2 the last entry is no
            // longer fresh, so nothing is shown again.
            Msg(v, GameMsgCode::kWow);
            if (cushions >= 3) {
                Finish(v, "THREE", true);
                v.acts.push_back({.kind = Act::Cheer});
                v.acts.push_back({.kind = Act::Sound, .code = SNDUI::SUCCESS, .volume = 0.5f});
            }
        }
    }
    return v;
}

// Turns the state left by the contacts into points, banners and a wait. A stroke that failed at a
// contact falls through to the default unchanged, since its message was already given there.
StrokeVerdict referee::FourBallStrokeEnd(StrokeVerdict v, const std::vector<int>& log, const RefereeMode& m) {
    v.firstHit = false;
    bool hitBall = false;
    for (int entry : log) hitBall = hitBall || (entry >= 0 && entry <= 3);
    switch (v.success) {
        case 1:
            v.points = 1;
            v.scored = true;
            if (m.pointMakesLast) {
                v.acts.push_back(
                    {.kind = Act::Banner, .key = "LAST", .sub = "THREECU_2", .hold = 2, .quick = true});
                v.bannerTitle = "LAST";
                v.bannerSub = "THREECU_2";
            } else {
                // The score in the mode does not include this point yet, so a score of 4 is shown
                // as 5.
                v.acts.push_back({.kind = Act::Banner,
                                  .key = "1SCORE",
                                  .sub = "TOTAL_SCORE",
                                  .args = {std::to_string(m.score + 1)},
                                  .hold = 2,
                                  .quick = true});
                v.bannerTitle = "1SCORE";
                v.bannerSub = "TOTAL_SCORE";
            }
            v.turnChange = false;
            v.wait = 3;
            return v;
        case -1:
            v.turnChange = true;
            // A stroke that touched a ball but not both reds just passes the turn. So does a
            // complete miss on the last point, without a penalty.
            if (hitBall || m.lastPoint) return v;
            Penalty(v);
            v.wait = 3;
            return v;
        case 2:
            Finish(v, "LAST", false);
            v.bannerTitle = "FINISH";
            v.bannerSub = "WINNER";
            v.acts.push_back(
                {.kind = Act::Banner, .key = "FINISH", .sub = "WINNER", .delay = 0.1f, .hold = 2.5f});
            v.acts.push_back({.kind = Act::Sound, .code = SNDUI::SUCCESS, .volume = 0.5f});
            v.acts.push_back({.kind = Act::Cheer});
            v.turnChange = false;
            // The loser is the seat opposite the cue ball: cue ball 0 gives 1, cue ball 1 gives 0.
            v.loser = m.cueBall == 0 ? 1 : 0;
            return v;
        default:
            return v;
    }
}
