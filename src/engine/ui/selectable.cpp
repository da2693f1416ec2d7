/*
 * Tracks pointer, selection and interactable flags for a control and turns them into the tint of
 * its graphic. Event handlers only set flags; Update derives the state from them each frame and
 * fades towards its colour. Enabling, disabling and SetInteractable skip the fade through
 * SnapTint.
 */
#include "engine/ui/selectable.h"

#include "engine/core/time.h"
#include "engine/ui/canvas.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    SnapTint();
}

void Selectable::OnDisable() {
    // Pointer events go to enabled components only, so a release or exit during the disabled time
    // would be missed and the control would come back looking pressed. Selection is kept.
    m_pointerDown = false;
    m_pointerInside = false;
    SnapTint();
}

void Selectable::SetInteractable(bool on) {
    if (m_interactable == on) return;
    m_interactable = on;
    // Only the press is dropped. The pointer may still be over the control, so it can return as
    // Highlighted when switched on again.
    if (!on) m_pointerDown = false;
    SnapTint();
}

bool Selectable::IsInteractable() const {
    if (!m_interactable) return false;
    // Starts at the control's own object and goes up to the root; one enabled group that is not
    // interactable is enough to block it.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    // The order of these tests is the priority. A press dragged off the control shows Selected or
    // Normal, and shows Pressed again when the pointer returns.
    if (m_pointerDown && m_pointerInside) return State::Pressed;
    if (m_pointerInside) return State::Highlighted;
    if (m_selected) return State::Selected;
    return State::Normal;
}

Color Selectable::TargetTint() const {
    Color c;
    switch (currentState()) {
        case State::Normal:
            c = colors.normalColor;
            break;
        case State::Highlighted:
            c = colors.highlightedColor;
            break;
        case State::Pressed:
            c = colors.pressedColor;
            break;
        case State::Selected:
            c = colors.selectedColor;
            break;
        case State::Disabled:
            c = colors.disabledColor;
            break;
    }
    return c * colors.colorMultiplier;
}

void Selectable::SnapTint() {
    if (targetGraphic) targetGraphic->tint = TargetTint();
}

void Selectable::Update() {
    if (!targetGraphic) return;
    // Worked out anew each frame, so a change in a canvas group above shows without any call to
    // this control.
    Color want = TargetTint();
    if (colors.fadeDuration <= 0) {
        targetGraphic->tint = want;
        return;
    }
    float t = Time::unscaledDeltaTime() / colors.fadeDuration;
    // Blends from the current tint, so each frame covers a share of what is left: 0.02 s of a 0.1
    // s fade covers 20%, leaving 64% after two frames.
    targetGraphic->tint = t >= 1 ? want : Color::Lerp(targetGraphic->tint, want, t);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    m_pointerDown = true;
    // Lets a press show as Pressed even if no enter event came before it.
    m_pointerInside = true;
}

void Selectable::OnPointerUp(PointerEventData&) {
    m_pointerDown = false;
}
void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
}

}  // namespace engine
