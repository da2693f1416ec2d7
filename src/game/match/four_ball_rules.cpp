#include "game/match/four_ball_rules.h"

#include <array>

#include "game/match/game_manager.h"
#include "game/match/global.h"
#include "game/match/player_info.h"
#include "game/match/table_sound.h"

using engine::Vector3;

namespace {
bool LastPoint(GameManager& gm) {
    PlayerInfo* p = gm.Panel(gm.m_iTurnIndex);
    return p && p->m_bLastScore;
}

void Penalty(GameManager& gm) {
    if (PlayerInfo* p = gm.Panel(gm.m_iTurnIndex)) p->SetLimitScore();
    referee::Banner(gm, "FUCKING", "PENALTY", 0.5f, 2.5f);
}
}  // namespace

void FourBallRules::OnHitBall(GameManager& gm, int type, Vector3 pos) {
    if (gm.m_iSuccess == 0) return;
    const bool last = LastPoint(gm);
    const int cue = gm.m_iTurnIndex;
    // The opponent's cue ball, at any moment of the stroke, is a foul.
    if ((cue == 0 && type == 1) || (cue == 1 && type == 0)) {
        gm.m_iSuccess = 0;
        gm.m_bTurnChange = true;
        if (last) {
            referee::GameMsg(gm, 400, pos);
            return;
        }
        referee::GameMsg(gm, 200, pos);
        Penalty(gm);
        return;
    }
    if (gm.m_iSuccess == 2) return;

    std::array<bool, 4> marked{};
    if (cue >= 0 && cue <= 3) marked[static_cast<size_t>(cue)] = true;
    int cushions = 0, distinct = 0;
    const size_t n = gm.HitList.size();
    for (size_t i = 0; i < n; ++i) {
        const int entry = gm.HitList[i];
        if (entry == 10) {
            ++cushions;
            continue;
        }
        if (entry < 0 || entry > 3) continue;
        gm.m_bHitball = true;
        const bool fresh = !marked[static_cast<size_t>(entry)];
        if (fresh) {
            ++distinct;
            if (!gm.m_bFirstHitBall) {
                gm.m_bFirstHitBall = true;
                referee::GameMsg(gm, 300, pos);
            }
            marked[static_cast<size_t>(entry)] = true;
        }
        if (distinct < 2) continue;
        if (last) {
            if (cushions <= 2) {
                referee::GameMsg(gm, 400, pos);
                gm.m_iSuccess = 0;
            } else {
                gm.m_iSuccess = 2;
                gm.m_bTurnChange = false;
                referee::GameMsg(gm, 500, pos);
                gm.ShowEff(3, {});
                referee::EffText(gm, "THREE");
                referee::Caption(gm, 100, pos);
            }
            return;
        }
        gm.m_iSuccess = 1;
        gm.m_bTurnChange = false;
        // Celebrated once: at the contact just reported, when it is that ball's first of the stroke.
        if (i + 1 == n && fresh) {
            referee::GameMsg(gm, 100, pos);
            if (cushions >= 3) {
                gm.ShowEff(3, pos);
                referee::EffText(gm, "THREE");
                referee::Cheer(gm);
                TableSound::PlaySnd(RefereeSnd::SUCCESS, 0.5f);
            }
        }
    }
}

float FourBallRules::OnStrokeEnd(GameManager& gm) {
    gm.m_bFirstHitBall = false;
    const int turn = gm.m_iTurnIndex;
    PlayerInfo* me = gm.Panel(turn);
    switch (gm.m_iSuccess) {
        case 1: {
            global::SetScore(turn, 1);
            if (me) me->SetScore(1);
            m_verdict.points = 1;
            if (me && me->m_bLastScore)
                referee::Banner(gm, "LAST", "THREECU_2", 0, 2, {}, true);
            else
                referee::Banner(gm, "1SCORE", "TOTAL_SCORE", 0, 2, {std::to_string(global::GetScore(turn))},
                                true);
            gm.m_bTurnChange = false;
            return 3;
        }
        case -1:
            gm.m_bTurnChange = true;
            if (gm.m_bHitball || LastPoint(gm)) return 0;
            Penalty(gm);
            return 3;
        case 2:
            gm.ShowEff(3, {});
            referee::EffText(gm, "LAST");
            referee::Banner(gm, "FINISH", "WINNER", 0.1f, 2.5f);
            TableSound::PlaySnd(RefereeSnd::SUCCESS, 0.5f);
            referee::Cheer(gm);
            gm.m_bTurnChange = false;
            gm.GameOver(turn == 0 ? 1 : 0);
            return 0;
        default:
            return 0;
    }
}
