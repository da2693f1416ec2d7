/*
 * Sends the slider's value unchanged to the cue as its angle and shows it in the label. The end of
 * a turn sets the slider back to 0.
 */
#include "game/physics/angle_mgr.h"

#include <fmt/format.h>

#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/match/game_manager.h"
#include "game/physics/cue_controller.h"

void AngleMgr::Start() {
    if (m_slider) m_subValue = m_slider->onValueChanged.Subscribe([this](float v) { OnValueChanged(v); });
    if (GameManager* gm = GameManager::Instance) {
        m_manager = gm;
        m_subEnd = gm->OnEndTurn.Subscribe([this] {
            if (m_slider) m_slider->SetValue(0);
        });
    }
}

void AngleMgr::OnDestroy() {
    // When Start found no manager this is null, and there is nothing to unsubscribe from.
    if (auto* gm = static_cast<GameManager*>(m_manager.Get())) gm->OnEndTurn.Unsubscribe(m_subEnd);
}

void AngleMgr::OnValueChanged(float v) {
    if (CueController::Instance) CueController::Instance->ChangeAngle(v);
    if (m_txt) m_txt->text = fmt::format("각도: {}", v);
}
