/*
 * Polls the pointer each frame and turns a slider into a cue pull and stroke. A press arms it only
 * while the cue is enabled, holding feeds the value to CueMove, and release disarms it.
 */
#include "game/physics/power_controll.h"

#include <fmt/format.h>

#include "engine/input/input.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/match/game_manager.h"
#include "game/physics/cue_controller.h"

void PowerControll::Start() {
    if (m_txt) m_txt->text = "0%";
}

void PowerControll::Update() {
    GameManager* gm = GameManager::Instance;
    CueController* cue = CueController::Instance;
    const bool enabled = gm && gm->IsEnableCue();
    if (engine::Input::GetPointerDown() && enabled) m_bArmed = true;
    if (engine::Input::GetPointer() && m_bArmed && m_slider) {
        if (cue) cue->CueMove(m_slider->value());
        if (m_txt) m_txt->text = fmt::format("{:.0f}%", m_slider->value() * 100);
    }
    if (engine::Input::GetPointerUp()) {
        if (m_bArmed && m_slider) {
            // The value is read before the slider is reset, since it decides whether a stroke
            // follows.
            const float v = m_slider->value();
            m_slider->SetValue(0);
            if (v > 0 && cue) cue->Shot();
        }
        m_bArmed = false;
    }
}
