#include "game/scenes/desktop_aim.h"

#include "engine/input/input.h"
#include "game/match/game_manager.h"
#include "game/physics/cue_controller.h"

void DesktopAim::Update() {
    CueController* cue = CueController::Instance;
    GameManager* gm = GameManager::Instance;
    if (!cue || !gm || !gm->IsEnableCue() || !cue->gameObject().activeInHierarchy()) return;
    float turn = engine::Input::mouseScrollDelta().y * kWheelStep;
    if (engine::Input::GetKey(engine::KeyCode::LeftArrow)) turn += kKeyStep;
    if (engine::Input::GetKey(engine::KeyCode::RightArrow)) turn -= kKeyStep;
    if (turn != 0) cue->SensitiveMove(turn);
}
