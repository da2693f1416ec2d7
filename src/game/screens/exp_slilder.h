// The experience bar of the results screen. It starts at the experience the player had before the
// game and rolls up by what was just earned; each time it fills, the level steps up (callback, sound)
// and the bar carries on in the next level's range.
//
//   bar->m_callbackResult = [&](int level) { levelLabel->text = "Lv." + std::to_string(level); };
//   bar->InitGage(Grade::GetGrade(L - 1), Grade::GetGrade(L), oldExp, L);
//   bar->SetAddValue(earned, 0.5f);
#pragma once

#include <functional>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class ExpSlilder : public MyAction {
public:
    engine::RectTransform* m_fill = nullptr;
    engine::Text* m_txt = nullptr;
    float m_fMin = 0;  // experience at the start and at the end of the level shown
    float m_fMax = 0;
    float m_fGage = 0;
    float m_fPer = 0;
    float m_fGetExp = 0;  // value the bar rolls toward
    float m_fWidth = 0;   // the fill's width, taken when created
    int m_iLevel = 0;
    std::function<void(int)> m_callbackResult;  // the new level
    int iOldValue = 0;                          // amount of the last roll that played its sound

    float value() const { return m_fGage; }
    float minValue() const { return m_fMin; }
    float maxValue() const { return m_fMax; }
    float percent() const { return m_fPer; }
    bool IsRolling() const { return m_roll != 0; }

    void Awake() override;
    void OnDisable() override { m_roll = 0; }
    void InitGage(float fMin, float fMax, float fValue, int iLevel);
    void SetValue(float fValue);
    void SetAddValue(float fValue, float fLimitTime);

private:
    engine::Routine RollUp(float amount, float time);
    engine::Routine RollDown(float time);
    void WriteLabel();
    engine::RoutineId m_roll = 0;
};
