/*
 * Moves an icon round its stored rest position with a per-frame routine. Shake sets the amplitude
 * and starts the routine, which writes through Place until the time is up. m_run holds the
 * routine's id and returns to 0 at the end, so OnDisable can tell a shake that was cut short.
 */
#include "game/uimotion/shake_icon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

void ShakeIcon::Awake() {
    auto* rt = GetComponent<RectTransform>();
    positionTemp = rt ? rt->anchoredPosition3D() : transform().localPosition();
}

void ShakeIcon::OnDisable() {
    // A shake cut short by hiding must not leave the icon off its place.
    if (m_run) Place(positionTemp);
    m_run = 0;
}

void ShakeIcon::Place(Vector3 p) {
    if (auto* rt = GetComponent<RectTransform>())
        rt->SetAnchoredPosition3D(p);
    else
        transform().SetLocalPosition(p);
}

void ShakeIcon::Shake(float x, float y, float z) {
    forcePower = {-x, -y, -z};
    if (!gameObject().activeInHierarchy()) return;
    StopRoutine(m_run);
    m_run = StartRoutine(Run());
}

Routine ShakeIcon::Run() {
    float elapsed = 0;
    while (elapsed < fLimitTime) {
        co_await NextFrame();
        elapsed += Time::deltaTime();
        float f = std::min(elapsed / 0.5f, 1.0f);
        // The fraction is taken from what is left, so the decay compounds: at 0.1 s f is 0.2 and
        // 80 % stays, at 0.5 s nothing does.
        forcePower = forcePower - forcePower * f;
        float swing = std::cos(80.0f * Time::time());
        Place(positionTemp + forcePower * swing);
    }
    forcePower = {};
    Place(positionTemp);
    m_run = 0;
}
