// The mission result screen over the table: cleared (the reward when it was paid) or failed (asking
// for an advert once the free refills are used), with retry, close, previous and next stage. It opens
// when the match controller's verdict asks for it (the show seam), and closes on every restart.
#pragma once

#include <array>
#include <string>

#include "engine/core/singleton.h"
#include "game/uimotion/my_action.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class ResultMission : public engine::Single<ResultMission, MyAction> {
public:
    struct Btn {
        enum : int { Retry = 0, Close = 1, Prev = 2, Next = 3 };
    };

    engine::GameObject* m_screen = nullptr;  // shown and hidden; this component stays on its holder
    engine::Text* m_txtTitle = nullptr;      // the stage's number
    engine::Text* m_txtDec = nullptr;
    engine::Text* m_txtChip = nullptr;
    engine::GameObject* m_ChipObj = nullptr;
    std::array<engine::Button*, 4> m_btns{};
    engine::GameObject* m_bg = nullptr;  // the panel that pops in
    int m_iType = 0;                     // 0 cleared, 1 failed
    int m_iStat = 0;                     // the stage's status when shown
    int m_iIndex = 0;                    // the stage shown

    void Awake() override;
    void Show(int iType, int iIndex, bool bReward);
    void Close();
    bool IsShowing() const;

    void OnClickRetry();
    void OnClickClose();
    void OnClickPrev();
    void OnClickNext();

private:
    // Moves to another stage's layout; false (and a notice, the stage unchanged) when it has none.
    bool ChangeStage(int stage);
    void ShowButtons();
};
