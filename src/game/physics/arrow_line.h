// Makes a guide line's texture flow along it.
#pragma once

#include "engine/core/game_object.h"

namespace engine {
class LineRenderer;
struct Material;
}  // namespace engine

class ArrowLine : public engine::Component {
public:
    static constexpr float kSpeed = 4;  // texture units per second
    engine::LineRenderer* lineRenderer = nullptr;
    engine::Material* mat = nullptr;
    bool yMove = false;

    void Start() override;
    void LateUpdate() override;
};
