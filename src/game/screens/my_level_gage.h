// The level bar of the menu's top bar and of the profile: level label, experience label and a fill
// showing how far into the level the player is.
//
//   gage->InitGage(Grade::GetGrade(L - 1), Grade::GetGrade(L), exp, L);
#pragma once

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class MyLevelGage : public MyAction {
public:
    engine::RectTransform* m_fill = nullptr;
    engine::Text* m_txt = nullptr;      // "Lv.12"
    engine::Text* m_txtInfo = nullptr;  // "730 / 1000"
    float m_fMin = 0;
    float m_fMax = 0;
    float m_fGage = 0;
    float m_fPer = 0;
    float m_fGetExp = 0;
    float m_fWidth = 0;  // the fill's width, taken when created
    int m_iLevel = 0;
    bool m_bReady = false;
    float m_fOffsetPosX = 0;
    float m_fOffsetPosY = 0;

    void Awake() override;
    void InitGage(float fMin, float fMax, float fValue, int iLevel);
    void SetValue(float fValue);

private:
    float m_fBaseY = 0;
};
