// The results screen's online share: the local player's reward and experience, the report to the game
// server, and the reward counting up and flying to the winner while the experience bar fills.
#include <cmath>
#include <cstdio>

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/core/snd_ui.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"
#include "game/player/grade.h"
#include "game/player/my_info.h"
#include "game/screens/exp_slilder.h"
#include "game/screens/game_over.h"
#include "game/screens/online_reward.h"
#include "game/screens/result_info.h"
#include "game/server/server_mgr.h"
#include "game/sound/global_sound.h"
#include "game/uimotion/coin_fly_mgr.h"

namespace {

// "12,345": thousands separators, no decimals.
std::string Thousands(int value) {
    std::string digits = std::to_string(value < 0 ? -value : value), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in "12345" that is at
        // index 2, giving "12,345". The i > 0 test keeps "123" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

}  // namespace

void GameOver::SettleOnline(int iLoser) {
    const int me = global::iMyIndex;
    // Both seats must be 0 or 1, since they index the scores; otherwise nothing is settled or
    // reported.
    if (me < 0 || me > 1 || iLoser < 0 || iLoser > 1) return;
    const int iRoom = std::clamp(global::gameMode.iRoom, 0, 4);
    const RoomData& room = global::roomdata[static_cast<size_t>(std::clamp(global::iMultiIndex, 0, 3))]
                                           [static_cast<size_t>(iRoom)];
    GameManager* gm = GameManager::Instance;
    const PlayerInfo* loserPanel = gm ? gm->Panel(iLoser) : nullptr;
    MyInfo* my = MyInfo::current.get();
    const int myLevel = my ? my->GetLevel() : 1;
    // If the loser has no panel, the local player's own level stands in for the loser's, and that
    // is 1 without a MyInfo.
    const OnlineReward r = ComputeOnlineReward(room, iRoom, global::iMultiIndex, me, iLoser, global::score,
                                               loserPanel ? loserPanel->m_iLevel : myLevel, myLevel);
    GlobalSound::PlaySnd(r.win ? SNDUI::WIN : SNDUI::LOSE, 1);
    m_iReward = r.reward;
    m_iExp = r.exp;
    // Kept apart from m_iReward: TimeCoin counts up to this figure, while m_iReward goes to the
    // server.
    m_iTempReward = r.shown;
    // Must be read before SetExp, because the experience bar starts from the value held before
    // this match.
    m_iOldExp = my ? static_cast<int>(my->Info.iExp) : 0;
    if (my) my->SetExp(m_iExp);
    ++m_iReports;
    if (ServerMgr* server = ServerMgr::Instance) {
        const Score& s = global::score[static_cast<size_t>(me)];
        // The level is asked for again here instead of reusing myLevel, so a change made by SetExp
        // is reported.
        server->Result(static_cast<int>(server->m_login.idx), r.win ? 1 : 0, s.iFail, s.iHighScore,
                       s.iDoubleScoreCount, m_iExp, m_iReward, r.average, my ? my->GetLevel() : 1, s.iScore,
                       s.iInning, nullptr);
    }
}

engine::Routine GameOver::ShowReward() {
    if (m_txtReward) m_txtReward->text = global::GetValue("REWARD") + ": 0";
    if (m_reward) m_reward->SetActive(true);
    // The coin count runs alongside the bar, so a screen without a slider still shows the reward.
    StartRoutine(TimeCoin(m_iTempReward));
    if (!m_slider) co_return;
    m_slider->gameObject().SetActive(true);
    GameManager* gm = GameManager::Instance;
    const PlayerInfo* mine = gm ? gm->Panel(global::iMyIndex) : nullptr;
    // The panel's level comes first; MyInfo, which SettleOnline has already given the new
    // experience, is only the fallback.
    const int level = mine ? mine->m_iLevel : (MyInfo::current ? MyInfo::current->GetLevel() : 1);
    SetLevel(level);
    m_slider->m_callbackResult = [this](int lv) { SetLevel(lv); };
    // Level 3 spans GetGrade(2) to GetGrade(3), the same pairing RollUp uses when it moves on to
    // the next level.
    m_slider->InitGage(static_cast<float>(Grade::GetGrade(level - 1)),
                       static_cast<float>(Grade::GetGrade(level)), static_cast<float>(m_iOldExp), level);
    co_await engine::WaitSeconds(0.5f);
    if (m_slider) m_slider->SetAddValue(static_cast<float>(m_iExp), 0.5f);
}

engine::Routine GameOver::TimeCoin(int value) {
    co_await engine::WaitSeconds(0.8f);
    if (CoinFlyMgr* coins = CoinFlyMgr::Instance) {
        const engine::Vector3 from = m_reward ? m_reward->transform().position() : engine::Vector3{};
        ResultInfo* card =
            m_iWinner >= 0 && m_iWinner <= 1 ? m_resultInfo[static_cast<size_t>(m_iWinner)] : nullptr;
        // Without a winner's card or face the coins end where they start.
        const engine::Vector3 to = card && card->m_face ? card->m_face->transform().position() : from;
        coins->SetCoin2(
            from, to, [] {}, 10);
    }
    const std::string label = global::GetValue("REWARD") + ": ";
    float t = 0;
    for (;;) {
        t = std::min(0.5f, t + engine::Time::deltaTime());
        // Counts linearly over half a second: a value of 1000 shows 500 at t = 0.25.
        const int shown = static_cast<int>(static_cast<float>(value) * (t / 0.5f));
        if (m_txtReward) m_txtReward->text = label + Thousands(shown);
        GlobalSound::PlaySnd(SNDUI::COIN_ROLL, 1, 0.05f);
        // Stops within one of the target or when time is up, so a value of 0 or 1 finishes on the
        // first pass.
        if (std::abs(value - shown) <= 1 || t >= 0.5f) break;
        co_await engine::NextFrame();
    }
    // The loop may stop one short, for example at 999 of 1000, so the exact value is written last.
    if (m_txtReward) m_txtReward->text = label + Thousands(value);
}
