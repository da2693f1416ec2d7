/*
 * Turns holding a button into fine cue movement: Press sets isMouseDown, Update moves the cue each
 * frame while it is set, and Release ends the mode.
 */
#include "game/localization/sensitive_mgr.h"

#include "game/physics/cue_controller.h"

CueController* SensitiveMgr::Cue() const {
    return m_cue ? m_cue : CueController::Instance;
}

void SensitiveMgr::OnPointerDown(engine::PointerEventData&) {
    Press();
}
void SensitiveMgr::OnPointerUp(engine::PointerEventData&) {
    Release();
}
// A button disabled while held must not leave the cue in fine mode.
void SensitiveMgr::OnDisable() {
    Release();
}

void SensitiveMgr::Press() {
    CueController* cue = Cue();
    if (!cue) return;
    // The cue's own switch toggles: enter the fine mode only when not in it already.
    if (cue->sensitive >= 1) cue->SetSensitiveMode(true);
    isMouseDown = true;
}

void SensitiveMgr::Release() {
    // Keeps a release without a press from resetting the cue.
    if (!isMouseDown) return;
    isMouseDown = false;
    if (CueController* cue = Cue()) cue->ResetSensitive();
}

void SensitiveMgr::Update() {
    if (!isMouseDown) return;
    if (CueController* cue = Cue()) cue->SensitiveMove(iType);
}
