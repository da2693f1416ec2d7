// A light. Its intensity is plain data that code may change every frame (a skill blinks the table light).
#pragma once

#include "engine/core/game_object.h"

namespace engine {

enum class LightType { Directional, Point };

class Light : public Component {
public:
    ~Light() override;
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;  // point lights

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<Light*>& All();
};

}  // namespace engine
