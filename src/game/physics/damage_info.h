// The damage counter beside an energy bar: drops below the bar, counts up to the loss, rests there a
// moment and goes back.
#pragma once

#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class DamageInfo : public MyAction {
public:
    static constexpr float kShownY = -79;

    engine::Vector3 m_VoriginPos{};  // resting anchored position
    engine::Text* m_txt = nullptr;   // the counter's label (found among the children when not set)

    void Awake() override;
    void SetValue(float fValue);

private:
    engine::Routine Run(float fValue);
    engine::RoutineId m_run = 0;
};
