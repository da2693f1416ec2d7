// The blade skill: a spinning saw under the cue ball that grows out when armed and follows the ball
// through the stroke.
#pragma once

#include "engine/core/singleton.h"
#include "game/uimotion/my_action.h"

class BallCollision;

class MoveBlade : public engine::Single<MoveBlade, MyAction> {
public:
    static constexpr float kScale = 0.56f;

    engine::GameObject* m_view = nullptr;  // hidden until armed
    engine::Transform* m_trans = nullptr;  // the blade picture, spun about its z axis
    engine::Transform* m_TargetTrans = nullptr;
    BallCollision* tarRigidbody = nullptr;
    bool m_bRun = false;

    void Show(BallCollision* target);
    void Hide();

    void Start() override;
    void LateUpdate() override;
};
