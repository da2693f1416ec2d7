// The energy bar of a three-ball fight seat panel. Scores drain it; a loss first shows the damage
// counter, waits 2 s and then drains (0.5 s for a small loss, the given time otherwise). Running empty
// calls m_callbackResult(1), which ends the match.
//
//   energy->InitGage(0, 100, 100);
//   energy->SetAddValue(-20, 1);   // counter "-20", bar moves from 2 s to 3 s
#pragma once

#include "game/physics/damage_info.h"
#include "game/physics/gage_bar.h"

class Energy : public GageBar {
public:
    static constexpr float kLossWait = 2.0f;
    static constexpr float kSmallLossTime = 0.5f;  // for losses smaller than 10

    DamageInfo* m_damageInfo = nullptr;

    void Awake() override;
    void SetAddValue(float fValue, float fLimitTime) override;

protected:
    void WriteLabel() override;

private:
    engine::Routine Loss(float from, float time);
};
