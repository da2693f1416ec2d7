/*
 * Turns a vertical drag into cue pull and a release into a stroke. Pointer events pass through
 * Accepted, then SetValue stores the value and moves the fill and the cue picture, and the
 * resulting fraction goes to CueController::CueMove. After a stroke a routine slides the knob back
 * to m_fGetExp, and a new press cancels that routine.
 */
#include "game/physics/my_slider.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/physics/cue_controller.h"
#include "game/physics/power_arrow.h"
#include "game/player/my_info.h"

using engine::Color;

namespace {
const Color kGrey{160 / 255.0f, 160 / 255.0f, 160 / 255.0f, 1};
}

Color MySlider::FillColor(float f) {
    f = engine::Mathf::Clamp01(f);
    // Runs from amber to red: green and blue fall to 0 as f rises. At f = 0.5 the green part is
    // about 0.41.
    return {0.99215686f + 0.007843137f * f, 0.8235294f - 0.8235294f * f, 0.03137255f - 0.03137255f * f, 1};
}

void MySlider::Awake() {
    if (m_fill) m_fWidth = m_fill->sizeDelta.y;
    m_bReady = true;
}

void MySlider::Start() {
    // Reads the length again if Awake found none, because the range and the knob offset both
    // depend on it.
    if (m_fill && m_fWidth <= 0) m_fWidth = m_fill->sizeDelta.y;
    InitGage(0, m_fWidth, 0);
    if (m_cueImg) {
        const int cue = MyInfo::current ? MyInfo::current->Info.iCurrentCue : 0;
        const std::string sprite = "image/cue/Cue_" + std::to_string(cue) + "_1";
        if (engine::Image::HasSprite(sprite)) m_cueImg->sprite = sprite;
    }
}

void MySlider::SetValue(float v, bool bText) {
    Take(v);
    const float L = m_fWidth;
    // A greater pull moves the fill further down: with L = 200 and a fraction of 0.25 it sits at
    // -50, and the cue picture at -55.
    if (m_fill) m_fill->anchoredPosition = {m_fill->anchoredPosition.x, -m_fPer * L};
    if (m_cueImg)
        if (auto* rt = m_cueImg->rectTransform())
            rt->anchoredPosition = {rt->anchoredPosition.x, -m_fPer * L - 5};
    if (bText && m_txt) m_txt->text = fmt::format("{:.0f}%", m_fPer * 100);
    if (m_fillImg) m_fillImg->color = FillColor(m_fPer);
}

bool MySlider::Accepted() const {
    if (!m_bReady) return false;
    const GameModeData& mode = global::gameMode;
    // Turn ownership matters only in an online match that is not waiting in practice. There,
    // without a GameManager, input is refused.
    if (mode.iMenu != MenuMode::Multi || mode.bWaitingPractice) return true;
    return GameManager::Instance && GameManager::Instance->m_iTurnIndex == global::iMyIndex;
}

float MySlider::PointerValue(const engine::PointerEventData& e) const {
    auto* rt = GetComponent<engine::RectTransform>();
    const float y = rt ? rt->ScreenToLocal(e.position).y : 0;
    // Local y falls as the pointer moves down, so y = m_fWidth means no pull and y = 0 full pull.
    // Take clamps positions beyond either end.
    return m_fWidth - y;
}

void MySlider::OnPointerDown(engine::PointerEventData& e) {
    if (!Accepted()) return;
    // A return slide still running would overwrite the pointer's value on the next frame.
    StopRoutine(m_return);
    if (m_txt) m_txt->color = Color::white();
    SetValue(PointerValue(e), true);
    if (CueController::Instance) CueController::Instance->CueMove(m_fPer);
    if (m_Line) m_Line->SetRun(true);
}

void MySlider::OnDrag(engine::PointerEventData& e) {
    if (!Accepted()) return;
    SetValue(PointerValue(e), true);
    if (CueController::Instance) CueController::Instance->CueMove(m_fPer);
}

void MySlider::OnPointerUp(engine::PointerEventData&) {
    // Comes before the check so the arrows stop even when input was disarmed during the drag.
    if (m_Line) m_Line->SetRun(false);
    if (!Accepted()) return;
    // Letting go at the top cancels the pull without a stroke.
    if (m_fPer <= 0) {
        SetValue(0, true);
        return;
    }
    if (global::bTimeOut) return;
    if (CueController::Instance) CueController::Instance->Shot();
    // Must copy the position before the return slide moves the fill.
    if (m_rectPreGage && m_fill) m_rectPreGage->anchoredPosition = m_fill->anchoredPosition;
    m_fGetExp = 0;
    StopRoutine(m_return);
    m_return = StartRoutine(ReturnToTarget());
    if (m_txt) m_txt->color = kGrey;
    if (m_cueImg) m_cueImg->color = endColor;
}

engine::Routine MySlider::ReturnToTarget() {
    const float from = m_fGage;
    float t = 0;
    while (t < kReturnTime) {
        co_await engine::NextFrame();
        t += engine::Time::deltaTime();
        // The label is left alone, so it keeps the stroke's percentage while the knob returns.
        SetValue(engine::Mathf::Lerp(from, m_fGetExp, t / kReturnTime), false);
    }
    SetValue(m_fGetExp, false);
}

void MySlider::Update() {
    if (!m_bReady || !m_cueImg) return;
    const float p = engine::Mathf::Repeat(engine::Time::time() * speed, 2);
    // Folds 0..2 into a rise and fall: p = 1.5 gives 0.5. At speed 2 one full pulse takes a
    // second.
    const float k = p > 1 ? 2 - p : p;
    m_cueImg->color = startColor + (endColor - startColor) * k;
}

void MySlider::TimeOutReset() {
    if (m_Line) m_Line->SetRun(false);
    m_bReady = false;
    StopRoutine(m_return);
    if (m_txt) m_txt->color = kGrey;
    if (m_cueImg) m_cueImg->color = endColor;
    SetValue(0, true);
}
