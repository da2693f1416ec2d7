#include "game/match/three_ball_rules.h"

#include <array>

#include "game/match/game_manager.h"
#include "game/match/global.h"
#include "game/match/player_info.h"
#include "game/match/table_sound.h"

using engine::Vector3;

namespace {
constexpr const char* kPlainCaption[4] = {"THREE-4", "1GARAK-4", "2GARAK-4", "3GARAK-4"};
constexpr const char* kBannerTitle[4] = {"THREECU", "1GARAK", "2GARAK", "3GARAK"};
}  // namespace

// The whole log is walked again on every ball contact, so the verdict depends only on the order of
// the contacts, never on when they were reported.
void ThreeBallRules::OnHitBall(GameManager& gm, int type, Vector3 pos) {
    if (gm.m_iSuccess != -1) return;
    (void)type;
    std::array<bool, 4> marked{};
    if (gm.m_iTurnIndex >= 0 && gm.m_iTurnIndex <= 2) marked[static_cast<size_t>(gm.m_iTurnIndex)] = true;
    int cushions = 0, distinct = 0, contacts = 0, bank = 0;
    for (int entry : gm.HitList) {
        if (entry == 10) {
            if (distinct == 0) bank = std::min(cushions + 1, 3);
            ++cushions;
            continue;
        }
        if (entry < 0 || entry > 3) continue;
        gm.m_bHitball = true;
        ++contacts;
        if (marked[static_cast<size_t>(entry)]) continue;
        marked[static_cast<size_t>(entry)] = true;
        if (++distinct < 2) continue;
        if (cushions <= 2) {
            referee::Caption(gm, 200, pos);
            gm.m_iSuccess = 0;
            if (global::gameMode.iMenu == MenuMode::Mission) {
                gm.m_iSuccessMission = 0;
                if (RefereeShow::missionVerdict) RefereeShow::missionVerdict(false);
            }
        } else {
            Success(gm, pos, contacts, bank);
        }
        return;
    }
}

void ThreeBallRules::Success(GameManager& gm, Vector3 pos, int contacts, int bank) {
    const GameModeData& mode = global::gameMode;
    gm.ShowEff(3, {});
    int extra = 0;
    std::string caption;
    if (contacts > 3 || gm.iHitBallTotal >= 3) {
        caption = "LUCKY2";
        extra = 1;
    } else if (contacts == 3 || gm.iHitBallTotal == 2) {
        caption = "LUCKY1";
        extra = 2;
    } else {
        caption = kPlainCaption[bank];
    }
    referee::EffText(gm, caption);
    referee::Caption(gm, 100, pos);
    gm.m_iSuccess = 1;

    const int turn = gm.m_iTurnIndex;
    const int points = bank > 0 ? 2 : 1;
    global::SetScore(turn, points);
    if (PlayerInfo* me = gm.Panel(turn)) me->SetScore(points);
    int damage = 0;
    if (PlayerInfo* other = gm.Panel(turn == 0 ? 1 : 0)) damage = other->ReduceEnergy(points, extra, bank);

    StrokeVerdict& v = gm.Rules().m_verdict;
    v.points = points;
    v.bank = bank;
    v.extra = extra;
    v.damage = damage;

    const bool fight = mode.iMode == GameMode::ThreeBall && mode.iType == GameType::FightMode;
    if (fight) {
        referee::Banner(gm, kBannerTitle[bank], "GETSCORE_DAMAGE", 1, 2.5f,
                        {std::to_string(points), std::to_string(damage)});
    } else if (mode.iMenu == MenuMode::Mission) {
        referee::Banner(gm, kBannerTitle[bank], "STAGE_CLEAR", 1, 2.5f);
        gm.m_iSuccessMission = 1;
        if (RefereeShow::missionVerdict) RefereeShow::missionVerdict(true);
    } else {
        referee::Banner(gm, kBannerTitle[bank], "GETSCORE", 1, 2.5f, {std::to_string(points)});
    }
    TableSound::PlaySnd(RefereeSnd::HITBALL, 1.5f);
    TableSound::PlaySnd(RefereeSnd::SUCCESS, 0.5f);
    referee::Cheer(gm);
    gm.m_bTurnChange = false;
}
