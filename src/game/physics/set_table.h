// The table's skin for the match being played and the ball colour that goes with it, applied when the
// game scene starts.
#pragma once

#include <array>

#include "engine/core/game_object.h"
#include "game/core/game_mode.h"

namespace engine {
class SpriteRenderer;
class MeshRenderer;
}  // namespace engine

class BallCollision;

class SetTable : public engine::Component {
public:
    std::array<engine::SpriteRenderer*, 4> m_sprites{};  // two long rails, then two short ones
    engine::MeshRenderer* m_cloth = nullptr;
    std::array<BallCollision*, 2> m_balls{};  // the red balls

    // 1 for practice; by stage decade for missions; by room otherwise.
    static int SkinNumber(const GameModeData& mode);
    int m_iSkin = 1;

    void Start() override;
};
