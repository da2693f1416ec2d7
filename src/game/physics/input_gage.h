// The gauge model the power slider and the elevation and push gauges share: a value between a minimum
// and a maximum in layout units along the gauge, its fraction, and whether input is accepted.
#pragma once

#include <string>

#include "engine/core/game_object.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class InputGage : public engine::Component {
public:
    float m_fMin = 0, m_fMax = 1;
    float m_fGage = 0;
    float m_fPer = 0;
    float m_fGetExp = 0;  // target of animated changes
    float m_fWidth = 0;   // gauge length in layout units
    engine::RectTransform* m_fill = nullptr;
    engine::Text* m_txt = nullptr;
    engine::Text* m_txtInfo = nullptr;
    engine::GameObject* m_InfoBox = nullptr;
    bool m_bReady = false;
    int m_iOldCount = 0;  // a gauge opening at 0 does not tick
    float m_fOffsetPosX = 0, m_fOffsetPosY = 0;

    float value() const { return m_fGage; }
    float maxValue() const { return m_fMax; }
    float minValue() const { return m_fMin; }
    float percent() const { return m_fPer; }
    bool Ready() const { return m_bReady; }
    void SetReady(bool b) { m_bReady = b; }

    void InitGage(float fMin, float fMax, float fValue);
    void SetMaxValue(float fMax) { m_fMax = fMax; }
    virtual void SetValue(float v, bool bText = true) = 0;

    static float Fraction(float v, float fMin, float fMax);
    // Halves away from zero, as the labels round.
    static int RoundHalfAway(float v);

protected:
    // Takes the value (within the range) and its fraction.
    void Take(float v);
    void ShowInfo(bool b);
    // The tick of a whole step passed while dragging.
    void Tick(int count);
};
