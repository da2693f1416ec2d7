/*
 * Steps a StrokeVerdict through one stroke. OnContact and OnStrokeEnd clear what belongs to the
 * previous step and hand over to the rule set of the game; Judge runs both over a written-out log
 * and joins the acts of all steps. No state is kept between calls, so the caller must pass the
 * last verdict back in.
 */
#include "game/match/rules.h"

#include "game/core/game_mode.h"
#include "game/match/contact_log.h"

namespace referee {

namespace {
void BeginStep(StrokeVerdict& v) {
    v.acts.clear();
    v.scored = false;
    v.penalty = false;
}
}  // namespace

StrokeVerdict OnContact(StrokeVerdict v, const std::vector<int>& log, int kisses, const RefereeMode& mode) {
    BeginStep(v);
    if (mode.game == GameMode::FourBall) return FourBallContact(std::move(v), log, mode);
    return ThreeBallContact(std::move(v), log, kisses, mode);
}

StrokeVerdict OnStrokeEnd(StrokeVerdict v, const std::vector<int>& log, const RefereeMode& mode) {
    BeginStep(v);
    v.wait = 0;
    if (mode.game == GameMode::FourBall) return FourBallStrokeEnd(std::move(v), log, mode);
    return v;  // three-ball is scored as the contacts come
}

StrokeVerdict Judge(const std::vector<int>& contacts, const RefereeMode& mode, bool strokeEnd) {
    StrokeVerdict v;
    std::vector<RefereeAct> all;
    std::vector<int> log;
    int kisses = 0;
    auto keep = [&] { all.insert(all.end(), v.acts.begin(), v.acts.end()); };
    for (int c : contacts) {
        if (c == ContactLog::kKiss) {
            ++kisses;
            continue;
        }
        log.push_back(c);
        // Cushions only lengthen the log; the next ball contact judges them.
        if (c == ContactCode::kCushion) continue;
        v = OnContact(std::move(v), log, kisses, mode);
        keep();
    }
    if (strokeEnd) {
        v = OnStrokeEnd(std::move(v), log, mode);
        keep();
    }
    v.acts = std::move(all);
    return v;
}

int FightDamage(int points, int extra, int bank, int skill) {
    // A bank of 2 adds 5 and of 3 adds 10; below 2 the term would be 0 or negative, so it is left
    // out.
    int damage = extra * 5 + points * 20 + (bank >= 2 ? bank * 5 - 5 : 0);
    if (skill == 2) damage *= 2;
    return damage;
}

std::string Format(std::string text, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // Continues after the inserted text, so an argument holding its own mark cannot loop.
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
            text.replace(at, mark.size(), args[i]);
    }
    return text;
}

}  // namespace referee
