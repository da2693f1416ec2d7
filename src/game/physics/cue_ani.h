// Scrolls the texture of a cue's second material along the cue.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {
class Renderer;
}

class CueAni : public engine::Component {
public:
    engine::Renderer* meshRenderer = nullptr;
    std::shared_ptr<engine::Material> secondMaterial;
    engine::Vector2 originalTiling{1, 1};
    float speed = 2;

    void Start() override;
    void Update() override;
};
