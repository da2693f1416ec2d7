// A value between minValue and maxValue set by dragging along the slider: the fill grows from the
// start and the handle follows the value. Pressing outside the handle jumps there; grabbing the handle
// keeps the grab offset.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float value() const { return m_value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.Use(); }
    // Puts the fill and the handle where the value is.
    void UpdateVisuals();

private:
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& e);
    int Axis() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    }
    bool Reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    // The rectangle the handle travels in (the handle's parent), else the slider's own.
    RectTransform* Track() const;
    float m_value = 0;
    Vector2 m_grabOffset{};
};

}  // namespace engine
