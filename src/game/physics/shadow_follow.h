// The flat shadow sprite under a ball: it follows the ball over the cloth and scales with it.
#pragma once

#include "engine/core/game_object.h"

class ShadowFollow : public engine::Component {
public:
    static constexpr float kShadowY = 0.6292526f;

    engine::Transform* ball = nullptr;

    // Local scale (s/8 x 0.464, s/8 x 0.48, s/8 x 0.48): a scale-8 ball casts a (0.464, 0.48, 0.48) shadow.
    void SetScale(float fScale);
    void Show(bool bShow) { gameObject().SetActive(bShow); }

    void LateUpdate() override;
};
