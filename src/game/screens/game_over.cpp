/*
 * Runs the end-of-match screen, from opening it to leaving or asking for a rematch. ShowResult
 * opens the screen, settles an online match through SettleOnline and starts TimeResult, which
 * marks the cards and reveals the rows one after another. In an online match TimeResult then hands
 * over to ShowReward, which uses the amounts that SettleOnline stored in the members. HideResult
 * closes the screen, and until then further ShowResult calls are ignored.
 */
#include "game/screens/game_over.h"

#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/core/snd_ui.h"
#include "game/match/game_manager.h"
#include "game/player/my_info.h"
#include "game/screens/exp_slilder.h"
#include "game/screens/result_info.h"
#include "game/screens/result_item.h"
#include "game/sound/global_sound.h"

void GameOver::Awake() {
    if (m_btn[0]) m_btn[0]->onClick += [this] { OnClickRematch(); };
    if (m_btn[1]) m_btn[1]->onClick += [this] { OnClickExit(); };
    if (m_screen) m_screen->SetActive(false);
}

void GameOver::OnExitOtherPlayer(int seat) {
    if (seat < 0 || seat > 1) return;
    if (m_resultInfo[static_cast<size_t>(seat)]) m_resultInfo[static_cast<size_t>(seat)]->Exit();
    // With the other seat gone there is nobody left to accept a rematch.
    ShowRematch(false);
    GlobalSound::PlaySnd(SNDUI::OUT, 1);
}

bool GameOver::IsShowing() const {
    return m_screen && m_screen->activeSelf();
}

void GameOver::ShowResult(int iLoser) {
    // Ignoring calls while the screen is open also keeps an online match from being settled twice.
    if (IsShowing() || !m_screen) return;
    if (m_reward) m_reward->SetActive(false);
    if (m_slider) m_slider->gameObject().SetActive(false);
    m_screen->SetActive(true);
    const int other = 1 - global::iMyIndex;
    GameManager* gm = GameManager::Instance;
    if (gm && gm->m_bRoomExitPlayer) {
        ShowRematch(false);
        if (other >= 0 && other <= 1 && m_resultInfo[static_cast<size_t>(other)])
            m_resultInfo[static_cast<size_t>(other)]->Exit();
    } else {
        ShowRematch(true);
    }
    // Has to run before the reveal ends, because ShowReward reads m_iTempReward, m_iExp and
    // m_iOldExp.
    if (global::gameMode.iMenu == MenuMode::Multi) SettleOnline(iLoser);
    StartRoutine(TimeResult(iLoser));
}

engine::Routine GameOver::TimeResult(int iLoser) {
    // Every value other than 0 makes seat 0 the winner; the loser's card is marked only when
    // iLoser is a real seat.
    const int winner = iLoser == 0 ? 1 : 0;
    ResultItemMgr* rows = m_itemRecordMgr;
    for (int r = 0; r < 6; ++r)
        if (rows) rows->InitData(r);
    co_await engine::WaitSeconds(0.1f);

    // Kept for TimeCoin, which sends the coins to this seat's card.
    m_iWinner = winner;
    if (m_resultInfo[static_cast<size_t>(winner)]) m_resultInfo[static_cast<size_t>(winner)]->Winner(winner);
    if (iLoser >= 0 && iLoser <= 1 && m_resultInfo[static_cast<size_t>(iLoser)])
        m_resultInfo[static_cast<size_t>(iLoser)]->Loser(iLoser);
    const bool fourBall = global::gameMode.iMode == GameMode::FourBall;
    // The four-ball finishing shot is the winner's last point.
    if (fourBall) ++global::score[static_cast<size_t>(winner)].iScore;
    const auto& S = global::score;
    auto row = [&](int r, auto value) {
        // Without a row manager nothing is drawn, yet the pauses and sounds keep their timing.
        if (!rows) return;
        for (int seat = 0; seat < 2; ++seat) rows->SetValue(r, seat, value(S[static_cast<size_t>(seat)]));
    };
    auto beat = [] { GlobalSound::PlaySnd(SNDUI::EXP_GET, 1); };
    row(0, [](const Score& s) { return s.iScore; });
    beat();
    co_await engine::WaitSeconds(kPause);
    row(1, [](const Score& s) { return s.iInning; });
    beat();
    co_await engine::WaitSeconds(kPause);
    row(2, [](const Score& s) {
        // Zero innings would divide by zero, so the average is then 0; 10 points in 4 innings give
        // 2.5.
        return s.iInning <= 0 ? 0.0f : static_cast<float>(s.iScore) / static_cast<float>(s.iInning);
    });
    beat();
    co_await engine::WaitSeconds(kPause);
    row(3, [](const Score& s) { return s.iHighScore; });
    beat();
    co_await engine::WaitSeconds(kPause);
    row(4, [](const Score& s) { return s.iFail; });
    if (fourBall) {
        // Four-ball shows five rows, so the double-score row is hidden and its pause is skipped.
        if (rows) rows->HideItem(5);
        beat();
        co_await engine::WaitSeconds(0.2f);
    } else {
        co_await engine::WaitSeconds(kPause);
        row(5, [](const Score& s) { return s.iDoubleScoreCount; });
        beat();
        co_await engine::WaitSeconds(0.2f);
    }
    if (global::gameMode.iMenu == MenuMode::Multi) StartRoutine(ShowReward());
}

void GameOver::HideResult() {
    for (ResultInfo* card : m_resultInfo)
        if (card) card->InitTag();
    if (m_screen) m_screen->SetActive(false);
}

void GameOver::ShowRematch(bool show) {
    if (m_btn[0]) m_btn[0]->gameObject().SetActive(show);
}

void GameOver::RematchTag(int seat) {
    if (seat >= 0 && seat <= 1 && m_resultInfo[static_cast<size_t>(seat)])
        m_resultInfo[static_cast<size_t>(seat)]->ReMatch();
}

void GameOver::OnClickRematch() {
    // Hidden before the checks, so a second click cannot send the request again; it also stays
    // hidden when the chips fall short.
    ShowRematch(false);
    const RoomData& room = global::roomdata[static_cast<size_t>(std::clamp(global::iMultiIndex, 0, 3))]
                                           [static_cast<size_t>(std::clamp(global::iMultiRoomIndex, 0, 4))];
    // The chip test applies to online play only: 500 chips in a room that asks for 1000 brings the
    // message and no request.
    if (global::gameMode.iMenu == MenuMode::Multi && MyInfo::current &&
        MyInfo::current->GetChip() < room.iChip) {
        if (GameManager* gm = GameManager::Instance) gm->Show().Message(global::GetValue("NOT_ENOUGH_CHIP"));
        return;
    }
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    if (global::gameMode.iMenu != MenuMode::Multi) {
        gm->Rematch();
        return;
    }
    // Online, a click only tags the local card and raises the event; the match is not restarted
    // here.
    RematchTag(global::iMyIndex);
    evOnRematch.Invoke(global::iMyIndex);
}

void GameOver::OnClickExit() {
    if (GameManager* gm = GameManager::Instance) gm->GoTitle();
}

void GameOver::SetLevel(int iLevel) {
    if (m_txtLevel) m_txtLevel->text = "Lv." + std::to_string(iLevel);
}
