// The score digits of a player panel: a new total rolls in one point at a time, the old number sliding
// out downwards while the next one drops in from above.
//
//   score->SetScore(2, 0.5f);   // +2 after half a second: rolls two 0.5 s steps
//   score->ResetScore();        // back to 0 at once
#pragma once

#include <array>

#include "engine/ui/text.h"
#include "game/core/sound_out.h"
#include "game/uimotion/my_action.h"

class RollingNumber : public MyAction {
public:
    SoundOut* m_sound = nullptr;           // where its sounds go (given by its builder); none: silent
    std::array<engine::Text*, 2> m_txt{};  // [0] the number shown, [1] the incoming number
    int m_iScore = 0;                      // target total
    int m_iPreScore = 0;                   // number last put on the labels
    float m_movePosY = 0;                  // resting height of the incoming label
    float m_fRollingSpeed = 0.5f;          // seconds per step

    void Awake() override;
    // Both only while the counter is visible; a hidden counter keeps its totals.
    void SetScore(int iScore, float fDelayTime);
    void ResetScore();

    // Seconds per step of a roll of n points.
    static float StepTime(int n);

private:
    engine::Routine Roll(int n, float fDelayTime);
    void Rest();
};
