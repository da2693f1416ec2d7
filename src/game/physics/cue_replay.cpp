// The cue's side of "again": the rig, the elevation and push gauges and the spin lever put back as the
// snapshot taken at the last stroke has them, and the guide drawn anew.
#include "engine/ui/rect_transform.h"
#include "game/match/game_manager.h"
#include "game/physics/angle_gage.h"
#include "game/physics/cue_controller.h"
#include "game/physics/push_gage.h"
#include "game/physics/spin_ui.h"

void CueController::RestoreReplay(GameManager& gm) {
    StopRoutine(m_stroke);
    m_stroke = 0;
    isMoving = false;
    transform().SetLocalPosition(gm.preCuePos);
    transform().SetLocalEulerAngles(gm.preCueRot);
    if (CueSpin) CueSpin->SetLocalPosition(gm.preSpin);
    if (CueAngle) CueAngle->SetLocalEulerAngles(gm.preAngle);
    if (CueSlider) CueSlider->SetLocalPosition({0, 0, kSliderRest});
    AdJustCueRot();
    if (AngleGage::Instance) AngleGage::Instance->SetValue(gm.preAngleUI);
    if (PushGage::Instance) PushGage::Instance->SetValue(gm.prePush);
    if (SpinUI* spin = SpinUI::Instance; spin && spin->lever)
        spin->lever->anchoredPosition = {gm.preSpinUI.x, gm.preSpinUI.y};
    HideAllLines();
    TryCalculateShot(true);
}
