// Base of the controls: interactable state and a colour tint on a target graphic that shows
// normal, highlighted (hovered), pressed and disabled.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor = Color::white();
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // real seconds
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    Graphic* targetGraphic = nullptr;  // the graphic on the same object when not set
    ColorBlock colors;

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    // Interactable and not inside a canvas group that forbids it.
    bool IsInteractable() const;
    State currentState() const;
    bool isPointerDown() const { return m_pointerDown; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override { m_selected = true; }
    void OnDeselect() override { m_selected = false; }

protected:
    // Sets the tint at once instead of fading (state changes made in code, tests).
    void SnapTint();
    bool m_selected = false;

private:
    Color TargetTint() const;
    bool m_interactable = true;
    bool m_pointerDown = false;
    bool m_pointerInside = false;
};

}  // namespace engine
