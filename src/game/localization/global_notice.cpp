/*
 * Runs the notice line. SetText, called directly or through the server client's Show event, stops
 * the notice before, pops the line in and starts Run, which pulses the colour and then fades it
 * out. m_run stays non-zero until Run ends, which is what IsShowing reports.
 */
#include "game/localization/global_notice.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "game/core/global.h"
#include "game/server/global_notice.h"

using namespace engine;

namespace notice {

namespace {
// Triangle wave between 0 and length for t from 0 up: with length 1, t = 0.5 and t = 1.5 both give
// 0.5, and t = 2 is back at 0.
float PingPong(float t, float length) {
    float r = std::fmod(t, 2 * length);
    return length - std::fabs(r - length);
}
}  // namespace

void GlobalNotice::ServiceAwake() {
    if (!m_txt) m_txt = GetComponent<Text>();
    if (auto* rt = GetComponent<RectTransform>()) m_y = rt->anchoredPosition.y;
    if (m_txt) m_txt->color.a = 0;
    m_subShow =
        ::GlobalNotice::Show.Subscribe([this](const std::string& key) { SetText(global::GetValue(key), 0); });
}

GlobalNotice::~GlobalNotice() {
    ::GlobalNotice::Show.Unsubscribe(m_subShow);
}

void GlobalNotice::SetText(const std::string& txt, int iType) {
    if (!m_txt) return;
    StopAllRoutines();  // the fade of the notice before
    m_txt->text = txt;
    if (iType == 1) m_txt->color = Color::white();
    if (iType == 0) m_txt->color = kOrange;
    GameObject* line = &m_txt->gameObject();
    line->transform().SetLocalScale({0, 0, 0});
    ScaleTo(line, 1.1f, 1.1f, 1.1f, 0.1f, 0, 0, EaseAct::EaseExponentialOut);
    ScaleTo(line, 1, 1, 1, 0.05f, 0.11f);
    m_run = StartRoutine(Run());
}

Routine GlobalNotice::Run() {
    float elapsed = 0;
    while (elapsed < kPulseTime) {
        co_await NextFrame();
        elapsed += Time::deltaTime();
        // One white-red-white cycle takes 2 / 1.5, about 1.33 s, so three fit in the 4 s and the
        // pulse ends near white.
        m_txt->color = Color::Lerp(Color::white(), Color::red(), PingPong(elapsed * 1.5f, 1));
    }
    float fade = 0;
    while (fade < kFadeTime) {
        co_await NextFrame();
        fade += Time::deltaTime();
        // The fade is orange whatever iType was given.
        Color c = kOrange;
        c.a = 1 - std::min(fade / kFadeTime, 1.0f);
        m_txt->color = c;
    }
    m_run = 0;
}

}  // namespace notice
