// A scroll view: the content moves inside the viewport by dragging (with inertia and an elastic or
// clamped edge) and by the mouse wheel; onValueChanged reports the normalised position (0 = left /
// bottom, 1 = right / top).
#pragma once

#include "engine/core/event.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // its own rectangle when not set
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to settle back
    bool inertia = true;
    float decelerationRate = 0.135f;  // of the velocity left after one second
    float scrollSensitivity = 20;     // pixels per wheel notch
    Event<Vector2> onValueChanged;

    Vector2 velocity() const { return m_velocity; }
    void StopMovement() { m_velocity = {}; }
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;

private:
    RectTransform& View() const;
    // Content bounds and view bounds in the viewport's space.
    Rect ContentBounds() const;
    // How far the content must move (per axis) to sit inside the view again, after moving by delta.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 p);
    bool m_dragging = false;
    Vector2 m_pointerStart{}, m_contentStart{}, m_velocity{}, m_prevPosition{};
    Vector2 m_lastReported{-1e9f, -1e9f};
};

}  // namespace engine
