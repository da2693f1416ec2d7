// The results screen over the table when a match ends: the winner's and the loser's cards and six
// statistics rolling up for both seats (score, innings, average, high run, misses, bank shots), then
// rematch or exit. It opens when the match controller's results hook fires, which it fills while it
// exists. In an online match it also settles the local player's reward and experience once, reports
// the result to the game server and shows the reward and the experience bar (game_over_online.cpp).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/singleton.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class ResultInfo;
class ResultItemMgr;
class ExpSlilder;

class GameOver : public engine::Single<GameOver> {
public:
    static constexpr float kPause = 0.4f;

    engine::GameObject* m_screen = nullptr;  // shown and hidden; this component stays on its holder
    ResultItemMgr* m_itemRecordMgr = nullptr;
    std::array<ResultInfo*, 2> m_resultInfo{};
    std::array<engine::Button*, 2> m_btn{};  // rematch, exit
    engine::GameObject* m_reward = nullptr;
    engine::Text* m_txtReward = nullptr;
    engine::Text* m_txtLevel = nullptr;
    ExpSlilder* m_slider = nullptr;

    int m_iReward = 0;
    int m_iExp = 0;
    int m_iOldExp = 0;
    int m_iWinner = -1;
    int m_iTempReward = 0;
    int m_iReports = 0;  // online results settled and reported by this screen

    // Online: the local seat asked for a rematch (the online match flow sends it).
    engine::Event<int> evOnRematch;

    // Online: the other seat left the room.
    void OnExitOtherPlayer(int seat);

    bool IsShowing() const;
    void ShowResult(int iLoser);
    void HideResult();
    void ShowRematch(bool show);
    void RematchTag(int seat);
    void OnClickRematch();
    void OnClickExit();
    void SetLevel(int iLevel);

    void Awake() override;

private:
    engine::Routine TimeResult(int iLoser);
    void SettleOnline(int iLoser);
    engine::Routine ShowReward();
    engine::Routine TimeCoin(int value);
};
