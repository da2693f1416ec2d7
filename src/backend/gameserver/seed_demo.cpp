/*
 * Generates made-up accounts and match results from one seeded random generator and writes them
 * through Storage. For each account SeedDemo first gets an index from CreateAccount, then uses
 * that index for the nickname, the picture and every match it records. SeedRefusal is a separate
 * check that SeedDemo does not call, so a caller has to ask it first.
 */
#include "backend/gameserver/seed_demo.h"

#include <array>
#include <chrono>
#include <random>

#include "backend/gameserver/periods.h"
#include "game/core/catalogue.h"

namespace backend {

namespace {

constexpr std::array<const char*, 24> kFirst = {"Cue",    "Ace",    "Bank",  "Spin",  "Red",   "Carom",
                                                "Kiss",   "Draw",   "Masse", "Rail",  "Lucky", "Silver",
                                                "Golden", "Smooth", "Quiet", "Swift", "Night", "Blue",
                                                "Iron",   "Happy",  "Tiny",  "Big",   "Sly",   "Calm"};
constexpr std::array<const char*, 24> kSecond = {
    "Master", "King", "Hunter", "Wizard", "Pro",    "Star",  "Fox", "Tiger", "Lee",  "Park", "Kim",  "Choi",
    "Shot",   "Hand", "Eye",    "Stick",  "Runner", "Maker", "Owl", "Bear",  "Jung", "Han",  "Yoon", "Kang"};
// Mostly the home market, then the rest of the world.
constexpr std::array<const char*, 16> kRegions = {"kr", "kr", "kr", "kr", "kr", "jp", "vn", "us",
                                                  "cn", "de", "fr", "gb", "br", "ph", "au", "ca"};

}  // namespace

std::string SeedRefusal(const std::string& dbUrl, bool dev) {
    if (dev) return {};
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    if (dbUrl.rfind("sqlite:", 0) == 0) return {};
    return "seed-demo fills a database with made-up players: it runs only on a local SQLite database "
           "(sqlite:PATH) or with --dev";
}

SeedReport SeedDemo(Storage& storage, const SeedOptions& options, int64_t now) {
    const auto started = std::chrono::steady_clock::now();
    // Every random choice below draws from this one generator in turn, so adding, dropping or
    // moving a draw changes all the data after it for the same seed.
    std::mt19937_64 rng(options.seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    SeedReport report;
    for (int p = 0; p < options.players; ++p) {
        NewAccount a;
        // The player number keeps ids apart within a run, and the seed keeps runs with different
        // seeds apart.
        a.memberId = "demo-" + std::to_string(options.seed) + "-" + std::to_string(p) + "-" +
                     std::to_string(rng() & 0xffffff);
        a.stat = kStatGuest;
        a.device = "demo";
        a.region = kRegions[static_cast<size_t>(pick(0, static_cast<int>(kRegions.size()) - 1))];
        a.flag = a.region;
        const int64_t created = now - pick(1, 90) * 86400;
        const int64_t idx = storage.CreateAccount(a, created);
        // Without a valid index there is nothing to attach a name or matches to, so this player is
        // left out and not counted.
        if (idx <= 0) continue;
        ++report.accounts;
        std::string name =
            std::string(kFirst[static_cast<size_t>(pick(0, 23))]) + kSecond[static_cast<size_t>(pick(0, 23))];
        if (pick(0, 2) == 0) name += std::to_string(pick(1, 99));
        storage.SetNickname(idx, name);
        storage.SetPicture(idx, pick(1, 8));
        // Skill differs between players: a steady average with some noise per match.
        const double skill = 0.3 + std::uniform_real_distribution<double>(0, 1)(rng) * 1.4;
        // With the default 10 this gives 1 to 19 matches, 10 on average; max keeps the range valid
        // when the option is 0.
        const int matches = pick(1, std::max(1, options.resultsPerPlayer * 2 - 1));
        for (int m = 0; m < matches; ++m) {
            MatchReport r;
            r.mode = pick(0, 3) == 0 ? 1 : 0;
            r.inning = pick(10, 40);
            r.score =
                std::max<int64_t>(0, static_cast<int64_t>(r.inning * skill * (0.6 + 0.08 * pick(0, 10))));
            // Skill runs from 0.3 to 1.7, so the chance to win lies between 37 and 72 percent.
            r.win = pick(0, 99) < static_cast<int>(30 + 25 * skill) ? 1 : 0;
            // Half the score counts as innings without a miss: 20 innings and 15 points give 13
            // misses, and a high score stops at 0.
            r.miss = r.inning - std::min<int64_t>(r.inning, r.score / 2);
            // Capped by the score, so a match without points has no run either.
            r.highrun = std::min<int64_t>(r.score, pick(1, 3 + static_cast<int>(skill * 6)));
            r.bankshot = r.mode == 0 ? pick(0, 3) : 0;
            r.exp = r.win ? 5 : 2;
            r.chip = r.win ? 2000 : 0;
            // Spread over the last two months, so this week and this month hold part of them.
            const int64_t at = now - int64_t{pick(0, 60 * 24)} * 3600;
            // The periods come from the match's own time, not from now, so an older match counts
            // for the week and month it was played in.
            r.periods = {BoardPeriod{1, WeekOf(at, options.offsetMinutes).start},
                         BoardPeriod{2, MonthOf(at, options.offsetMinutes).start}};
            if (storage.RecordMatch(idx, r, catalogue::LevelForExperience, at).outcome == Outcome::Ok)
                ++report.results;
        }
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

}  // namespace backend
