// The referee of one stroke: a rule set per ball game behind one interface. The match controller logs
// every contact (HitList, iHitCusionCount, iHitBallTotal) and hands each ball contact to the rules, which
// re-read the whole log, decide the stroke, award points and show what happened; when the balls have
// stopped the rules get one last word (four-ball points are awarded only then).
//
// What the referee shows goes through the slots of RefereeShow, which the scene's captions and popups
// fill when they start; empty slots show nothing. Sounds go through TableSound.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

class GameManager;

// Sound ids of the sound service used by the referee and the turn flow.
struct RefereeSnd {
    static constexpr int TIME_COUNT = 14;
    static constexpr int HITBALL = 23;
    static constexpr int SHOT = 24;
    static constexpr int SUCCESS = 25;
    static constexpr int KIHAP = 27;
    static constexpr int KIHAP_STRONG = 29;
    static constexpr int CHANGE = 32;
    static constexpr int YES_1 = 34;  // YES_1..YES_4: the shooter's cheers
};

struct RefereeShow {
    using Vector3 = engine::Vector3;
    // The cushion/result caption (TextCusion::ShowText): 1.. cushions, 100 success, 200 failure.
    static inline std::function<void(int iNum, Vector3 pos, int iType)> cushionText;
    // The four-ball caption (TextGameMsg::ShowText): 100 WOW, 200 MISS, 300 HIT, 400 FAIL2, 500 SHOT.
    static inline std::function<void(int iNum, Vector3 pos)> gameMsg;
    // The quick banner (MsgPopup::ShowQuickMsg); the ordinary banner is GameManager::ShowBanner.
    static inline std::function<void(const std::string& title, const std::string& sub, float delay,
                                     float hold)>
        quickBanner;
    // A voice of a seat's character (the shout at the stroke, the cheers); without it the sound plays
    // as an ordinary effect.
    static inline std::function<void(int id, int seat, float volume)> voice;
    // The mission panel hears of a decided mission stroke (true: cleared).
    static inline std::function<void(bool cleared)> missionVerdict;
};

// What the referee made of the current stroke, by key rather than by text, for tools and tests. Cleared
// when a stroke starts.
struct StrokeVerdict {
    int points = 0;
    int bank = 0;   // three-ball: cushions before the first ball, 0..3
    int extra = 0;  // three-ball: 1 "LUCKY2", 2 "LUCKY1"
    int damage = 0;
    std::string caption;  // key of the large effect caption
    std::string bannerTitle, bannerSub;
    std::vector<int> captions;  // result and four-ball caption codes in the order shown
};

class ShotRules {
public:
    virtual ~ShotRules() = default;
    // A ball contact of the cue ball; the log already holds it.
    virtual void OnHitBall(GameManager& gm, int type, engine::Vector3 pos) = 0;
    // The balls have stopped. Returns how long the turn flow should wait before it goes on.
    virtual float OnStrokeEnd(GameManager& gm) = 0;

    StrokeVerdict m_verdict;
};

// The rule set of a ball game (GameMode::ThreeBall or FourBall).
std::unique_ptr<ShotRules> MakeShotRules(int iMode);

namespace referee {
// Shared by the rule sets.
void Caption(GameManager& gm, int iNum, engine::Vector3 pos);  // TextCusion
void GameMsg(GameManager& gm, int iNum, engine::Vector3 pos);  // TextGameMsg
void EffText(GameManager& gm, const std::string& key);         // m_txtEff, faded
// Keys in, texts out; the sub-title's "{0}" and "{1}" are filled with `args`.
void Banner(GameManager& gm, const std::string& title, const std::string& sub, float delay, float hold,
            const std::vector<std::string>& args = {}, bool quick = false);
void Cheer(GameManager& gm);  // a random one of the shooter's cheers
void Voice(int id, int seat, float volume);
std::string Format(std::string text, const std::vector<std::string>& args);
}  // namespace referee
