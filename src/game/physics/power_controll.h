// A plain-slider power control for other layouts: hold to pull the cue back, release to shoot.
#pragma once

#include "engine/core/game_object.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

class PowerControll : public engine::Component {
public:
    engine::Slider* m_slider = nullptr;  // value 0..1
    engine::Text* m_txt = nullptr;
    bool m_bArmed = false;

    void Start() override;
    void Update() override;
};
