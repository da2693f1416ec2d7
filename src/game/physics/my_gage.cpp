/*
 * Adds a pulsing colour, a tap action and its own label to the gauge bar. Gains and losses move
 * the target m_fGetExp and start a slide towards it, and only a full gauge pulses or answers a
 * tap.
 */
#include "game/physics/my_gage.h"

#include <cmath>

#include "engine/core/time.h"
#include "game/uimotion/number_text.h"

using namespace engine;

namespace {
float PingPong(float t, float length) {
    // A triangle wave with period 2 * length: for length 1, t = 0.5 and t = 1.5 both give 0.5, and
    // t = 1 gives the peak of 1.
    float r = std::fmod(t, 2 * length);
    return length - std::fabs(r - length);
}
}  // namespace

void MyGage::Awake() {
    GageBar::Awake();
    if (auto* b = GetComponent<Button>()) m_tap = b->onClick.Subscribe([this] { Click(); });
}

void MyGage::OnDestroy() {
    if (auto* b = GetComponent<Button>()) b->onClick.Unsubscribe(m_tap);
}

Image* MyGage::FillImage() const {
    return m_fill ? m_fill->GetComponent<Image>() : nullptr;
}

void MyGage::Update() {
    if (!IsFull()) return;
    if (Image* img = FillImage())
        img->color = Color::Lerp(startColor, endColor, PingPong(Time::time() * speed, 1));
}

void MyGage::WriteLabel() {
    if (!m_txt) return;
    m_txt->text = m_bLossLabel ? numtext::Fixed0(m_fGage) + "%"
                               : std::to_string(static_cast<int>(m_fGage)) + " / " + numtext::Plain(m_fMax);
}

void MyGage::InitGage(float fMin, float fMax, float fValue) {
    m_bLossLabel = false;
    GageBar::InitGage(fMin, fMax, fValue);
}

void MyGage::SetAddValue(float f, float t) {
    Flash();
    if (f > 0) {
        // The change is added to the target, not the shown value, so gains arriving during a slide
        // add up. Zero only flashes.
        m_fGetExp += f;
        StartRoutine(Slide(m_fGage, t, false, false));
    } else if (f < 0) {
        m_fGetExp += f;
        m_bLossLabel = true;
        StartRoutine(Slide(m_fGage, t, true, false));
    }
}

void MyGage::ResetGage() {
    // A gain still under way would fill the emptied gauge again.
    StopAllRoutines();
    InitGage(0, m_fMax, 0);
    if (Image* img = FillImage()) img->color = startColor;
}

void MyGage::Click() {
    if (IsFull() && m_clickPower) m_clickPower();
}
