// The power gauge of a fight seat panel. Gains fill it; full, it pulses between startColor and
// endColor, and a tap forwards to the seat panel, which opens the skill selector. Arming a skill
// empties it (ResetGage).
#pragma once

#include <functional>

#include "engine/ui/button.h"
#include "game/physics/gage_bar.h"

class MyGage : public GageBar {
public:
    // The seat panel's ClickPower, called by a tap on a full gauge.
    std::function<void()> m_clickPower;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void InitGage(float fMin, float fMax, float fValue) override;
    void SetAddValue(float fValue, float fLimitTime) override;
    void ResetGage();
    void Click();

protected:
    void WriteLabel() override;

private:
    engine::Image* FillImage() const;
    engine::Subscription m_tap = 0;
    bool m_bLossLabel = false;  // a loss writes "n%" while it runs
};
