/*
 * Plays the damage counter as one coroutine. SetValue starts Run, which waits, slides the label to
 * its shown height, counts and sends it back to the position Awake recorded.
 */
#include "game/physics/damage_info.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "game/sound/global_sound.h"
#include "game/uimotion/number_text.h"

using namespace engine;

void DamageInfo::Awake() {
    if (!m_txt) m_txt = gameObject().GetComponentInChildren<Text>(true);
    auto* rt = GetComponent<RectTransform>();
    m_VoriginPos = rt ? rt->anchoredPosition3D() : transform().localPosition();
    if (m_txt) m_txt->text = "0";
}

void DamageInfo::SetValue(float fValue) {
    if (!isActiveAndEnabled()) return;
    // A new loss ends the running count, so two routines never write the label together.
    StopRoutine(m_run);
    m_run = StartRoutine(Run(fValue));
}

Routine DamageInfo::Run(float f) {
    if (m_txt) m_txt->text = "0";
    co_await WaitSeconds(0.5f);
    GlobalSound::PlaySnd(SNDUI::WIND, 1);
    MoveTo(&gameObject(), m_VoriginPos.x, kShownY, 0, 0.2f);
    co_await WaitSeconds(0.4f);
    float elapsed = 0;
    while (elapsed < 0.5f) {
        co_await NextFrame();
        elapsed += Time::deltaTime();
        float k = std::clamp(elapsed / 0.5f, 0.0f, 1.0f);
        // Truncation goes towards zero: for -20, halfway through the count shows -10. The exact
        // final value is written after the loop.
        if (m_txt) m_txt->text = std::to_string(static_cast<int>(std::trunc(k * f)));
    }
    if (m_txt) m_txt->text = numtext::Fixed0(f);
    MoveTo(&gameObject(), m_VoriginPos.x, m_VoriginPos.y, m_VoriginPos.z, 0.2f, 1.0f);
    m_run = 0;
}
