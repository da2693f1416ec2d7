// The referee of one stroke, as pure functions: the stroke's contact log, the mode and what was decided
// so far go in, a StrokeVerdict comes out. The match controller feeds it every ball contact and the end
// of the stroke, then applies the verdict: the score, the panels, and the acts (captions, banners,
// sounds) in the order they are listed.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

// Entries of the contact log (GameManager::HitList): a ball number 0..3, or a cushion.
struct ContactCode {
    static constexpr int kCushion = 10;
};

// The result caption at a contact (TextCusion); below these codes it shows the cushion count.
struct CaptionCode {
    static constexpr int kSuccess = 100;
    static constexpr int kFailure = 200;
};

// The four-ball caption (TextGameMsg).
struct GameMsgCode {
    static constexpr int kWow = 100;
    static constexpr int kMiss = 200;
    static constexpr int kHit = 300;
    static constexpr int kFail2 = 400;
    static constexpr int kShot = 500;
};

// What the referee needs to know of the match besides the log.
struct RefereeMode {
    int game = 0;                 // GameMode
    int type = 0;                 // GameType
    int menu = 0;                 // MenuMode
    int cueBall = 0;              // the shooter's seat, which is its cue ball's number
    bool lastPoint = false;       // four-ball: the shooter is on the last point
    bool pointMakesLast = false;  // four-ball: one more point puts the shooter on the last point
    int score = 0;                // the shooter's match score before this stroke's points
    int skill = -1;               // the skill used on this stroke (2 doubles the damage)
};

// One thing the match does for a verdict.
struct RefereeAct {
    enum class Kind {
        Caption,   // TextCusion at the contact: `code`
        GameMsg,   // TextGameMsg at the contact: `code`
        EffText,   // the large caption: `key`
        ScoreEff,  // the score effect, at the contact when `atContact`, else at the origin
        Banner,    // `key`, `sub` (with `args`), `delay`, `hold`; `quick` for the quick banner
        Sound,     // SNDUI `code` at `volume`
        Cheer,     // a random one of the shooter's cheers
    };
    Kind kind = Kind::Caption;
    int code = 0;
    std::string key{}, sub{};
    std::vector<std::string> args{};
    float delay = 0, hold = 0, volume = 0;
    bool quick = false;
    bool atContact = false;
};

// What the referee made of the current stroke, by key rather than by text. Cleared when a stroke starts.
struct StrokeVerdict {
    // Carried from contact to contact (the match controller keeps them as m_iSuccess, m_bFirstHitBall,
    // m_bTurnChange): -1 open, 0 failed or foul, 1 scored, 2 four-ball match point made.
    int success = -1;
    bool firstHit = false;
    bool turnChange = true;

    int points = 0;       // to the shooter, awarded by the act that set them
    int bank = 0;         // three-ball: cushions before the first ball, 0..3
    int extra = 0;        // three-ball: 1 "LUCKY2", 2 "LUCKY1"
    int damage = 0;       // three-ball fight: taken from the opponent's energy
    int mission = -1;     // missions: 1 cleared, 0 failed
    int loser = -1;       // the match is over: this seat lost
    float wait = 0;       // the stroke's end: how long the turn flow waits before it goes on
    std::string caption;  // key of the large effect caption
    std::string bannerTitle, bannerSub;
    std::vector<int> captions;  // result and four-ball caption codes in the order shown

    // What the last step did: its acts in order, whether it awarded the points and the damage above, and
    // whether it raised the shooter's four-ball target by one.
    std::vector<RefereeAct> acts;
    bool scored = false;
    bool penalty = false;
};

namespace referee {
// A ball contact: the log already holds it (and every contact before it of this stroke); `kisses` is
// the object-ball contacts so far.
StrokeVerdict OnContact(StrokeVerdict v, const std::vector<int>& log, int kisses, const RefereeMode& mode);
// The balls have stopped.
StrokeVerdict OnStrokeEnd(StrokeVerdict v, const std::vector<int>& log, const RefereeMode& mode);

// A whole stroke written out (ContactLog's codes, kisses included) judged contact by contact; the acts
// of every step are kept in order.
StrokeVerdict Judge(const std::vector<int>& contacts, const RefereeMode& mode, bool strokeEnd = true);

// Three-ball fight: what a point takes from the opponent's energy.
int FightDamage(int points, int extra, int bank, int skill);
// "{0}", "{1}" ... in `text` filled with `args`.
std::string Format(std::string text, const std::vector<std::string>& args);

// The rule sets behind OnContact and OnStrokeEnd.
StrokeVerdict ThreeBallContact(StrokeVerdict v, const std::vector<int>& log, int kisses,
                               const RefereeMode& m);
StrokeVerdict FourBallContact(StrokeVerdict v, const std::vector<int>& log, const RefereeMode& m);
StrokeVerdict FourBallStrokeEnd(StrokeVerdict v, const std::vector<int>& log, const RefereeMode& m);
}  // namespace referee
