/*
 * Keeps a percentage that the pointer sets while m_bReady is true and that returns to 50 at the
 * end of each turn. SetValue is the common path: it clamps, places the knob, and with bText also
 * updates m_iValue, both labels and the tick sound.
 */
#include "game/physics/push_gage.h"

#include <fmt/format.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/match/game_manager.h"
#include "game/physics/gage_knob.h"

void PushGage::Awake() {
    m_bReady = true;
}

void PushGage::Start() {
    if (GameManager* gm = GameManager::Instance) {
        // The manager is remembered so that OnDestroy unsubscribes from the same one.
        m_manager = gm;
        m_sub = gm->OnEndTurn.Subscribe([this] { InitPush(); });
    }
    auto* rt = GetComponent<engine::RectTransform>();
    if (m_fWidth <= 0) m_fWidth = rt ? rt->sizeDelta.y : kLength;
    m_fMin = 0;
    m_fMax = m_fWidth;
    m_fGetExp = kStart;
    // On a 139-unit gauge 69 is 49.64 %, which rounds to 50, the same label that kReset gives.
    SetValue(kStart, true);
}

void PushGage::OnDestroy() {
    if (auto* gm = static_cast<GameManager*>(m_manager.Get())) gm->OnEndTurn.Unsubscribe(m_sub);
}

void PushGage::SetValue(float v, bool bText) {
    Take(v);
    gage_knob::Place(*this);
    if (!bText) return;
    m_iValue = RoundHalfAway(m_fPer * 100);
    const std::string label = fmt::format("{}%", m_iValue);
    if (m_txt) m_txt->text = label;
    if (m_txtInfo) m_txtInfo->text = label;
    Tick(m_iValue);
}

void PushGage::TimeOutReset() {
    m_bReady = false;
    SetValue(0, true);
}

void PushGage::OnPointerDown(engine::PointerEventData& e) {
    if (!m_bReady) {
        ShowInfo(false);
        return;
    }
    SetValue(gage_knob::PointerY(*this, e), true);
    ShowInfo(true);
}

void PushGage::OnDrag(engine::PointerEventData& e) {
    if (!m_bReady) {
        ShowInfo(false);
        return;
    }
    SetValue(gage_knob::PointerY(*this, e), true);
}

void PushGage::OnPointerUp(engine::PointerEventData&) {
    ShowInfo(false);
}
