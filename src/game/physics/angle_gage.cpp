/*
 * Turns a press or a drag on the gauge into the cue's elevation. Both feed the pointer's height to
 * SetValue, which places the knob, writes the labels and passes the angle to CueController. The
 * end of a turn sends 0 down the same path.
 */
#include "game/physics/angle_gage.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/match/game_manager.h"
#include "game/physics/cue_controller.h"
#include "game/physics/gage_knob.h"

void AngleGage::Start() {
    if (GameManager* gm = GameManager::Instance) {
        m_manager = gm;
        m_sub = gm->OnEndTurn.Subscribe([this] { InitAngle(); });
    }
    auto* rt = GetComponent<engine::RectTransform>();
    // A width already above zero is kept; otherwise the rect's height is used, so this must come
    // before InitGage.
    if (m_fWidth <= 0 && rt) m_fWidth = rt->sizeDelta.y;
    InitGage(0, m_fWidth, 0);
}

void AngleGage::OnDestroy() {
    if (auto* gm = static_cast<GameManager*>(m_manager.Get())) gm->OnEndTurn.Unsubscribe(m_sub);
}

void AngleGage::SetValue(float v, bool bText) {
    Take(v);
    gage_knob::Place(*this);
    // Without bText the knob moves, but the labels and the cue keep their old angle.
    if (!bText) return;
    const float a = angle();
    const std::string label = fmt::format("{:.0f}˚", a);
    if (m_txt) m_txt->text = label;
    if (m_txtInfo) m_txtInfo->text = label;
    Tick(static_cast<int>(std::floor(a)));
    if (CueController::Instance) CueController::Instance->ChangeAngle(a);
}

void AngleGage::OnPointerDown(engine::PointerEventData& e) {
    if (!m_bReady) {
        ShowInfo(false);
        return;
    }
    SetValue(gage_knob::PointerY(*this, e), true);
    ShowInfo(true);
}

void AngleGage::OnDrag(engine::PointerEventData& e) {
    if (!m_bReady) {
        ShowInfo(false);
        return;
    }
    SetValue(gage_knob::PointerY(*this, e), true);
}

void AngleGage::OnPointerUp(engine::PointerEventData&) {
    ShowInfo(false);
}
