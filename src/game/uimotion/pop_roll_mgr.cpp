/*
 * Opens and closes a notice by sliding two rollers between fixed x positions. Show and Hide first
 * put the text and button out of sight, then call Roll, whose callback finishes the job: opening
 * reveals the button and fades the text in, closing deactivates the popup. The tags let a new roll
 * or a new text stop what the previous one left running.
 */
#include "game/uimotion/pop_roll_mgr.h"

#include "engine/ui/rect_transform.h"
#include "game/uimotion/color_target.h"
#include "game/uimotion/ui_sound.h"

using namespace engine;

namespace {
float AnchoredY(GameObject* g) {
    auto* rt = g->GetComponent<RectTransform>();
    return rt ? rt->anchoredPosition.y : g->transform().localPosition().y;
}
void SetX(GameObject* g, float x) {
    if (auto* rt = g->GetComponent<RectTransform>())
        rt->anchoredPosition.x = x;
    else {
        Vector3 p = g->transform().localPosition();
        g->transform().SetLocalPosition({x, p.y, p.z});
    }
}
}  // namespace

void PopRollMgr::Awake() {
    if (m_btn) {
        m_btn->gameObject().SetActive(false);
        m_click = m_btn->onClick.Subscribe([this] { Click(); });
    }
    if (m_popup) m_popup->SetActive(false);
}

bool PopRollMgr::IsShowing() const {
    return m_popup && m_popup->activeSelf();
}

void PopRollMgr::Roll(float x0, float x1, int tag, const std::function<void()>& arrived) {
    if (!m_stick[0] || !m_stick[1]) return;
    // Rolling one way cancels a roll the other way that is still under way.
    StopAction(kOpenTag, m_stick[1]);
    StopAction(kCloseTag, m_stick[1]);
    MoveTo(m_stick[0], x0, AnchoredY(m_stick[0]), 0, 0.3f, 0, 0, EaseAct::EaseExponentialOut);
    // Both moves last 0.3 s, so the second roller alone carries the tag and reports the arrival.
    // The callback is captured by copy because it is called long after Roll has returned.
    MoveTo(m_stick[1], x1, AnchoredY(m_stick[1]), 0, 0.3f, 0, tag, EaseAct::EaseExponentialOut,
           [arrived](float, int, GameObject*, bool done) {
               if (done) arrived();
           });
}

void PopRollMgr::Show(const std::string& text) {
    if (m_popup) m_popup->SetActive(true);
    if (m_txt) {
        // A fade still running from an earlier opening would raise the alpha again after it is
        // cleared here.
        StopAction(kOpenTag, &m_txt->gameObject());
        m_txt->color.a = 0;
        m_txt->text = text;
    }
    if (m_btn) m_btn->gameObject().SetActive(false);
    // Starts from the closed positions even if the notice is already open, so a new text unrolls
    // anew.
    if (m_stick[0]) SetX(m_stick[0], kStick0Closed);
    if (m_stick[1]) SetX(m_stick[1], kStick1Closed);
    Roll(kStick0Open, kStick1Open, kOpenTag, [this] {
        if (m_btn) m_btn->gameObject().SetActive(true);
        if (m_txt) FadeTo(&m_txt->gameObject(), 1, 0.2f, 0, kOpenTag);
    });
    PlayUiSound(m_sound, SNDUI::POPUP_MISSION, 0.5f);
}

void PopRollMgr::Hide() {
    if (m_txt) {
        StopAction(kOpenTag, &m_txt->gameObject());
        m_txt->color.a = 0;
    }
    if (m_btn) m_btn->gameObject().SetActive(false);
    Roll(kStick0Closed, kStick1Closed, kCloseTag, [this] {
        if (m_popup) m_popup->SetActive(false);
    });
    PlayUiSound(m_sound, SNDUI::CLICK, 0.5f);
}

void PopRollMgr::CheckShow() {
    if (IsShowing()) Hide();
}
