/*
 * Shows a spinning blade at a ball's position while m_bRun is set. Show and Hide scale it under
 * one shared action tag, so each stops the other's unfinished tween before starting its own.
 */
#include "game/physics/move_blade.h"

#include "game/physics/ball_collision.h"

namespace {
constexpr int kScaleTag = 7102;
}  // namespace

void MoveBlade::Start() {
    // Show may have run before Start, and then the view has to stay visible.
    if (m_view && !m_bRun) m_view->SetActive(false);
}

void MoveBlade::Show(BallCollision* target) {
    if (!target) return;
    tarRigidbody = target;
    m_TargetTrans = &target->transform();
    if (m_view) m_view->SetActive(true);
    transform().SetPosition(target->Position());
    if (m_trans) {
        StopAction(kScaleTag, &m_trans->gameObject());
        m_trans->SetLocalScale({0, 0, 0});
        ScaleTo(&m_trans->gameObject(), kScale, kScale, kScale, 0.5f, 0, kScaleTag, EaseAct::EaseBackOut);
    }
    m_bRun = true;
}

void MoveBlade::Hide() {
    if (!m_bRun) return;
    m_bRun = false;
    if (m_trans) {
        StopAction(kScaleTag, &m_trans->gameObject());
        ScaleTo(&m_trans->gameObject(), 0, 0, 0, 0.3f, 0, kScaleTag, EaseAct::none,
                [this](float, int, engine::GameObject*, bool done) {
                    // The view goes off only after the shrink ends, and not if Show has set m_bRun
                    // again meanwhile.
                    if (done && !m_bRun && m_view) m_view->SetActive(false);
                });
    }
}

void MoveBlade::LateUpdate() {
    if (!m_bRun || !m_TargetTrans) return;
    transform().SetPosition(m_TargetTrans->position());
    if (m_trans) {
        const engine::Vector3 e = m_trans->localEulerAngles();
        m_trans->SetLocalEulerAngles({e.x, e.y, e.z - 10});
    }
}
