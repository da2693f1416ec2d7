// Three-cushion: the cue ball must touch both other balls and at least three cushions before the
// second of them. Cushions before the first ball make a bank shot, worth 2.
#include <algorithm>
#include <array>

#include "game/core/game_mode.h"
#include "game/core/snd_ui.h"
#include "game/match/rules.h"

using Act = RefereeAct::Kind;

namespace {
// Both tables are indexed by bank, which ThreeBallContact keeps within 0 to 3.
constexpr const char* kPlainCaption[4] = {"THREE-4", "1GARAK-4", "2GARAK-4", "3GARAK-4"};
constexpr const char* kBannerTitle[4] = {"THREECU", "1GARAK", "2GARAK", "3GARAK"};

void Success(StrokeVerdict& v, const RefereeMode& mode, int contacts, int kisses, int bank) {
    v.acts.push_back({.kind = Act::ScoreEff});
    int extra = 0;
    std::string caption;
    // The stronger case comes first, since four contacts with two kisses also fit the second test.
    // Either one replaces the bank caption, but bank still sets the points and the banner title.
    if (contacts > 3 || kisses >= 3) {
        caption = "LUCKY2";
        extra = 1;
    } else if (contacts == 3 || kisses == 2) {
        caption = "LUCKY1";
        extra = 2;
    } else {
        caption = kPlainCaption[bank];
    }
    v.caption = caption;
    v.acts.push_back({.kind = Act::EffText, .key = caption});
    v.captions.push_back(CaptionCode::kSuccess);
    v.acts.push_back({.kind = Act::Caption, .code = CaptionCode::kSuccess, .atContact = true});
    v.success = 1;

    const int points = bank > 0 ? 2 : 1;
    const bool fight = mode.game == GameMode::ThreeBall && mode.type == GameType::FightMode;
    v.points = points;
    v.bank = bank;
    v.extra = extra;
    v.damage = fight ? referee::FightDamage(points, extra, bank, mode.skill) : 0;
    v.scored = true;

    v.bannerTitle = kBannerTitle[bank];
    RefereeAct banner{.kind = Act::Banner, .key = v.bannerTitle, .delay = 1, .hold = 2.5f};
    if (fight) {
        banner.sub = "GETSCORE_DAMAGE";
        banner.args = {std::to_string(points), std::to_string(v.damage)};
    } else if (mode.menu == MenuMode::Mission) {
        banner.sub = "STAGE_CLEAR";
        v.mission = 1;
    } else {
        banner.sub = "GETSCORE";
        banner.args = {std::to_string(points)};
    }
    v.bannerSub = banner.sub;
    v.acts.push_back(banner);
    v.acts.push_back({.kind = Act::Sound, .code = SNDUI::HITBALL, .volume = 1.5f});
    v.acts.push_back({.kind = Act::Sound, .code = SNDUI::SUCCESS, .volume = 0.5f});
    v.acts.push_back({.kind = Act::Cheer});
    v.turnChange = false;
}
}  // namespace

// The whole log is walked again on every ball contact, so the verdict depends only on the order of
// the contacts, never on when they were reported.
StrokeVerdict referee::ThreeBallContact(StrokeVerdict v, const std::vector<int>& log, int kisses,
                                        const RefereeMode& mode) {
    // Once decided, the verdict goes back unchanged; walking the log again would otherwise push
    // the captions and acts a second time.
    if (v.success != -1) return v;
    std::array<bool, 4> marked{};
    // The cue ball is marked beforehand, so an entry naming it adds to contacts but not to
    // distinct.
    if (mode.cueBall >= 0 && mode.cueBall <= 2) marked[static_cast<size_t>(mode.cueBall)] = true;
    int cushions = 0, distinct = 0, contacts = 0, bank = 0;
    for (int entry : log) {
        if (entry == ContactCode::kCushion) {
            // Counts the cushions before the first ball, this one included, up to 3. With cue ball
            // 0, the log cushion, cushion, 1, cushion, 2 gives bank 2, three cushions and two
            // contacts: a success worth 2 points.
            if (distinct == 0) bank = std::min(cushions + 1, 3);
            ++cushions;
            continue;
        }
        if (entry < 0 || entry > 3) continue;
        ++contacts;
        // A repeated ball has already been added to contacts: 1, 1, three cushions, 2 makes three
        // contacts, enough for LUCKY1.
        if (marked[static_cast<size_t>(entry)]) continue;
        marked[static_cast<size_t>(entry)] = true;
        if (++distinct < 2) continue;
        // The second distinct ball settles the stroke with the cushions counted so far; entries
        // after it are not read.
        if (cushions <= 2) {
            v.captions.push_back(CaptionCode::kFailure);
            v.acts.push_back({.kind = Act::Caption, .code = CaptionCode::kFailure, .atContact = true});
            v.success = 0;
            if (mode.menu == MenuMode::Mission) v.mission = 0;
        } else {
            Success(v, mode, contacts, kisses, bank);
        }
        return v;
    }
    // Fewer than two distinct balls so far: success stays -1, leaving the stroke open for a later
    // contact to decide.
    return v;
}
