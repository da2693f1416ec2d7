/*
 * Turns presses and drags on the spin pad into a spin vector no longer than 1. Apply converts the
 * pointer position, SetInput stores the result and moves both levers, and Update passes it to
 * CueController each frame while the pad is held. The pointer handlers act only when Accepted
 * allows it. GameManager's events clear the spin at the end of a turn and close the big pad at a
 * time-out.
 */
#include "game/physics/spin_ui.h"

#include "engine/ui/rect_transform.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/physics/cue_controller.h"

using engine::Vector2;

void SpinUI::Start() {
    if (GameManager* gm = GameManager::Instance) {
        m_manager = gm;
        m_subEnd = gm->OnEndTurn.Subscribe([this] { OnEndTurn(); });
        m_subTimeOut = gm->OnTimeOut.Subscribe([this] { OnTimeOut(); });
    }
    if (bigSpin) bigSpin->SetActive(false);
}

void SpinUI::OnDestroy() {
    // The manager kept by Start is asked rather than Instance, since the two handles were issued
    // by that object.
    if (auto* gm = static_cast<GameManager*>(m_manager.Get())) {
        gm->OnEndTurn.Unsubscribe(m_subEnd);
        gm->OnTimeOut.Unsubscribe(m_subTimeOut);
    }
}

bool SpinUI::Accepted() const {
    if (!GameManager::Instance || !GameManager::Instance->IsEnableCue()) return false;
    const GameModeData& mode = global::gameMode;
    // Whose turn it is matters only in the multiplayer menu, and not for its single mode.
    if (mode.iMenu != MenuMode::Multi || mode.iType == GameType::SingleMode) return true;
    return GameManager::Instance->Link().IsMine();
}

Vector2 SpinUI::InputFor(Vector2 p, Vector2 S) {
    if (S.x <= 0 || S.y <= 0) return {};
    // On a pad 300 wide, a point 50 right of the centre gives 0.5 and one at 100 gives 1; one at
    // 200 gives 2 and is cut to 1. Dividing by the length keeps the direction.
    Vector2 q{3 * p.x / S.x, 3 * p.y / S.y};
    if (const float m = q.Magnitude(); m > 1) q = q / m;
    return q;
}

void SpinUI::SetInput(Vector2 q) {
    const Vector2 S = ImgBg ? ImgBg->sizeDelta : Vector2{1, 1};
    const Vector2 at{kLeverTravel * S.x * q.x, kLeverTravel * S.y * q.y};
    if (lever) lever->anchoredPosition = at;
    if (bigLever) bigLever->anchoredPosition = at;
    _inputVector = inputVector = q;
}

void SpinUI::Apply(const engine::PointerEventData& e) {
    if (!ImgBg) return;
    SetInput(InputFor(ImgBg->ScreenToLocal(e.position), ImgBg->sizeDelta));
}

void SpinUI::OnPointerDown(engine::PointerEventData& e) {
    if (!Accepted()) return;
    if (bigSpin) bigSpin->SetActive(true);
    Apply(e);
    isInput = true;
}

void SpinUI::OnDrag(engine::PointerEventData& e) {
    if (Accepted()) Apply(e);
}

void SpinUI::End() {
    if (!Accepted()) return;
    if (bigSpin) bigSpin->SetActive(false);
    isInput = false;
}

void SpinUI::OnEndDrag(engine::PointerEventData&) {
    End();
}

void SpinUI::OnPointerUp(engine::PointerEventData&) {
    End();
}

void SpinUI::Update() {
    if (!isInput || !GameManager::Instance || !GameManager::Instance->IsEnableCue()) return;
    if (CueController::Instance) CueController::Instance->SetCueSpin(inputVector.x, inputVector.y);
}

void SpinUI::OnEndTurn() {
    if (lever) lever->anchoredPosition = {};
    inputVector = _inputVector = {};
}

// Does not ask Accepted, unlike End, so the pad closes even if input is no longer allowed.
void SpinUI::OnTimeOut() {
    if (bigSpin) bigSpin->SetActive(false);
    isInput = false;
}
