// A plain-slider elevation control for other layouts.
#pragma once

#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

class AngleMgr : public engine::Component {
public:
    engine::Slider* m_slider = nullptr;  // degrees
    engine::Text* m_txt = nullptr;

    void OnValueChanged(float v);
    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription m_subValue = 0, m_subEnd = 0;
    engine::Ref<engine::Component> m_manager;
};
