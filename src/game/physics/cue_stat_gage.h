// One stat bar of a shop cue card (spin, power or time, out of 10).
//
//   stat->InitGage(0, 10, cue.iPower);
#pragma once

#include "engine/ui/rect_transform.h"
#include "game/uimotion/my_action.h"

class CueStatGage : public MyAction {
public:
    float m_fMin = 0;
    float m_fMax = 10;
    float m_fGage = 0;
    float m_fPer = 0;
    float m_fGetExp = 0;
    float m_fWidth = 0;  // the fill's own width, taken when created
    float m_fOffsetPosX = 0;
    float m_fOffsetPosY = 0;
    engine::RectTransform* m_fill = nullptr;

    float value() const { return m_fGage; }
    void value(float v) { SetValue(v); }
    float percent() const { return m_fPer; }

    void Awake() override;
    void InitGage(float fMin, float fMax, float fValue);
    void SetValue(float fValue);

private:
    float m_fBaseY = 0;
};
