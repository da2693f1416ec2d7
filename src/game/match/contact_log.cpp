/*
 * Turns a written stroke into contact codes and plays them into the match controller. Parse checks
 * the whole text before it returns, so a bad item throws and yields no partial log. BeginStroke
 * has to come before Feed, because it clears the contacts, counts and verdict left by the stroke
 * before.
 */
#include "game/match/contact_log.h"

#include <sstream>
#include <stdexcept>

#include "game/match/game_manager.h"

std::vector<int> ContactLog::Parse(const std::string& text, int cueBall, bool fourBall) {
    std::vector<int> out;
    if (text.empty()) return out;
    std::stringstream all(text);
    std::string item;
    const int maxBall = fourBall ? 3 : 2;
    while (std::getline(all, item, ',')) {
        if (item == "k") {
            out.push_back(kKiss);
            continue;
        }
        int n = -2;
        // At most two digits reach stoi, so it cannot overflow. Anything else, such as the empty
        // item in "2,,1", stays -2 and is refused below.
        if (!item.empty() && item.find_first_not_of("0123456789") == std::string::npos && item.size() <= 2)
            n = std::stoi(item);
        if (n == kCushion) {
            out.push_back(kCushion);
            continue;
        }
        if (n < 0 || n > maxBall)
            throw std::invalid_argument("contact \"" + item + "\": a ball number 0.." +
                                        std::to_string(maxBall) + ", 10 for a cushion or k for a kiss");
        if (n == cueBall)
            throw std::invalid_argument("contact \"" + item + "\": ball " + item + " is the cue ball itself");
        out.push_back(n);
    }
    // getline gives no empty item after a final comma, so "2," would otherwise pass as "2".
    if (!text.empty() && text.back() == ',') throw std::invalid_argument("the contact log ends with a comma");
    return out;
}

void ContactLog::BeginStroke(GameManager& gm) {
    gm.StopBallAll();
    gm.m_bTurnChange = true;
    gm.m_bHitball = false;
    gm.StartVerdict();
}

void ContactLog::Feed(GameManager& gm, const std::vector<int>& log) {
    for (int c : log) {
        // A cushion on the long sides at z = +5, so captions have somewhere to stand.
        if (c == kCushion)
            gm.OnHitCusion({0, GameManager::kBallY, 5}, 1);
        else if (c == kKiss)
            gm.HitBallAll();
        else
            gm.OnHitBall(c, {0, GameManager::kBallY, 0});
    }
}
