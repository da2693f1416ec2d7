// The spin pad: where the cue tip meets the ball. The lever moves within a disc that saturates a third
// of the pad's width from its centre.
#pragma once

#include <functional>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/singleton.h"
#include "engine/ui/pointer_events.h"

namespace engine {
class RectTransform;
}

class SpinUI : public engine::Single<SpinUI>,
               public engine::IPointerDownHandler,
               public engine::IDragHandler,
               public engine::IEndDragHandler,
               public engine::IPointerUpHandler,
               public engine::IInitializePotentialDragHandler {
public:
    static constexpr float kLeverTravel = 0.35f;  // of the pad's size, at full spin

    engine::RectTransform* lever = nullptr;
    engine::RectTransform* bigLever = nullptr;
    engine::GameObject* bigSpin = nullptr;
    engine::RectTransform* ImgBg = nullptr;
    engine::Vector2 _inputVector{};
    engine::Vector2 inputVector{};
    bool isInput = false;

    bool Accepted() const;
    // The spin input for a point in the pad's own space, and where the lever shows it.
    static engine::Vector2 InputFor(engine::Vector2 local, engine::Vector2 padSize);
    void SetInput(engine::Vector2 q);
    void OnEndTurn();
    void OnTimeOut();

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::PointerEventData& e) override { e.Use(); }

private:
    void Apply(const engine::PointerEventData& e);
    void End();
    engine::Subscription m_subEnd = 0, m_subTimeOut = 0;
    engine::Ref<engine::Component> m_manager;
};
