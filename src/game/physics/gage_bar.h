// The display bars of the fight game's seat panels: a fill that slides along the bar as the value
// changes, animated gains and losses, an optional white flash and a callback when the bar runs full or
// empty. Energy and MyGage differ in their labels and in how a loss plays.
#pragma once

#include <functional>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class GageBar : public MyAction {
public:
    float m_fMin = 0;
    float m_fMax = 100;
    float m_fGage = 0;
    float m_fPer = 0;
    float m_fGetExp = 0;  // target of the running change
    float m_fWidth = 0;   // bar length; the fill's own width when left at 0
    engine::RectTransform* m_fill = nullptr;
    engine::Image* m_WhiteEff = nullptr;  // optional flash
    engine::Text* m_txt = nullptr;        // optional label
    bool m_bRight = true;                 // a right-hand bar fills towards the left
    std::function<void(int)> m_callbackResult;
    engine::Color startColor = engine::Color::white();
    engine::Color endColor{0.5f, 0.5f, 0.5f, 1};
    float speed = 2;

    float value() const { return m_fGage; }
    void value(float v) { SetValue(v, true); }
    float minValue() const { return m_fMin; }
    float maxValue() const { return m_fMax; }
    float percent() const { return m_fPer; }
    bool IsFull() const { return m_fPer >= 1; }
    bool IsEmpty() const { return m_fGage <= m_fMin; }

    void Awake() override;
    virtual void InitGage(float fMin, float fMax, float fValue);
    virtual void SetValue(float fValue, bool bText = true);
    virtual void SetAddValue(float fValue, float fLimitTime) = 0;

    // The fraction a value fills: 0 at or below the minimum, 1 at or above the maximum.
    static float Fraction(float v, float fMin, float fMax);

protected:
    virtual void WriteLabel() {}
    void Flash();
    // Moves the value linearly from `from` to the target over `time`, one step per frame. Stops at the
    // minimum with the callback when `stopWhenEmpty`; calls it once on reaching the maximum otherwise.
    engine::Routine Slide(float from, float time, bool label, bool stopWhenEmpty);
    std::vector<engine::RoutineId> m_slides;
};
