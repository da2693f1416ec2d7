/*
 * Turns the mouse wheel, arrow keys and space into cue turns and pointer events on the power
 * slider. Update acts only while the cue may be aimed and ends in DrawPower, which carries one
 * simulated press across frames in m_bDrawing and m_press: down, drags, then up.
 */
#include "game/scenes/desktop_aim.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "game/match/game_manager.h"
#include "game/physics/cue_controller.h"
#include "game/physics/my_slider.h"

void DesktopAim::Update() {
    CueController* cue = CueController::Instance;
    GameManager* gm = GameManager::Instance;
    if (!cue || !gm || !gm->IsEnableCue() || !cue->gameObject().activeInHierarchy()) return;
    float turn = engine::Input::mouseScrollDelta().y * kWheelStep;
    if (engine::Input::GetKey(engine::KeyCode::LeftArrow)) turn += kKeyStep;
    if (engine::Input::GetKey(engine::KeyCode::RightArrow)) turn -= kKeyStep;
    if (turn != 0) cue->SensitiveMove(turn);
    DrawPower();
}

// Space plays the finger on the slider: down at its top, pulled down while held, up to strike.
void DesktopAim::DrawPower() {
    MySlider* slider = m_slider ? m_slider : MySlider::Instance;
    if (!slider) return;
    using engine::Input;
    using engine::KeyCode;
    auto* rt = slider->GetComponent<engine::RectTransform>();
    if (!rt) return;
    const auto c = rt->GetWorldCorners();
    // Needs the key's first frame, so space already held when the slider starts accepting does not
    // begin a draw.
    if (!m_bDrawing && Input::GetKeyDown(KeyCode::Space) && slider->Accepted()) {
        m_bDrawing = true;
        m_press = {};
        m_press.position = {(c[0].x + c[2].x) * 0.5f, c[1].y};
        m_press.pressPosition = m_press.position;
        slider->OnPointerDown(m_press);
        return;
    }
    if (!m_bDrawing) return;
    if (Input::GetKey(KeyCode::Space)) {
        // The full height takes kFullDraw seconds at any frame rate: 300 units at 1/60 s give
        // about 3.3 a frame. The press then rests at the bottom edge however long space is held.
        const float step = (c[1].y - c[0].y) * engine::Time::deltaTime() / kFullDraw;
        m_press.position.y = std::max(c[0].y, m_press.position.y - step);
        slider->OnDrag(m_press);
    } else {
        m_bDrawing = false;
        slider->OnPointerUp(m_press);
    }
}
