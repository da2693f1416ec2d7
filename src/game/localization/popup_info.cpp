/*
 * Plays queued banners one after another in a single coroutine. Show and OnEnable start it only
 * while m_run is zero, and the routine zeroes m_run once the queue is empty, so two banners never
 * animate at once. Requests made while the component is inactive wait for OnEnable.
 */
#include "game/localization/popup_info.h"

#include "game/core/global.h"

using namespace engine;

std::string PopupInfo::TextKey(int iType) {
    switch (iType) {
        case 0:
            return "GAME_START";
        case 1:
            return "MY_TURN";
        case 2:
            return "YOU_TURN";
        case 3:
            return "TIMEOUT";
        case 4:
            return "WINNER";
        case 5:
            return "LOSER";
        default:
            return "";
    }
}

Color PopupInfo::TextColor(int iType) {
    switch (iType) {
        case 2:
            return {229 / 255.0f, 164 / 255.0f, 0, 1};
        case 3:
        case 5:
            return Color::red();
        default:
            return Color::white();
    }
}

void PopupInfo::Awake() {
    m_sub = evShowPopup.Subscribe([this](int t) { Show(t); });
    if (m_banner) m_banner->SetActive(false);
}

void PopupInfo::OnEnable() {
    if (!m_run && !m_queue.empty()) m_run = StartRoutine(Run());
}

void PopupInfo::OnDisable() {
    // Hiding ended the showing: the queue carries on when the banner comes back.
    m_run = 0;
    // The stopped routine never reaches its own clean-up, so its state is reset here. The banner
    // it was showing has already left the queue and is not repeated.
    m_bShow = false;
    if (m_banner) m_banner->SetActive(false);
}

void PopupInfo::OnDestroy() {
    evShowPopup.Unsubscribe(m_sub);
}

void PopupInfo::Show(int iType) {
    m_queue.push_back(iType);
    if (!m_run && isActiveAndEnabled()) m_run = StartRoutine(Run());
}

Routine PopupInfo::Run() {
    while (!m_queue.empty()) {
        int type = m_queue.front();
        m_queue.pop_front();
        m_bShow = true;
        GameObject* banner = m_banner ? m_banner : &gameObject();
        banner->SetActive(true);
        // Only the height is animated; x and z keep the banner's current scale.
        Vector3 s = banner->transform().localScale();
        banner->transform().SetLocalScale({s.x, 0, s.z});
        if (m_txt) {
            std::string key = TextKey(type);
            m_txt->text = key.empty() ? "" : global::GetValue(key);
            Color c = TextColor(type);
            c.a = 0;
            m_txt->color = c;
            FadeTo(&m_txt->gameObject(), 1, 0.2f, 0.3f);
        }
        ScaleTo(banner, s.x, 1, s.z, 0.3f, 0, 0, EaseAct::EaseSineOut);
        // The hold is counted from the start of the unfolding, so one banner takes 1.3 + 0.4 = 1.7
        // s and three in a row about 5.1 s.
        co_await WaitSeconds(kHold);
        if (m_txt) FadeTo(&m_txt->gameObject(), 0, 0.18f);
        ScaleTo(banner, s.x, 0, s.z, 0.2f, 0.2f);
        // Folded away before the next banner may unfold.
        co_await WaitSeconds(0.4f);
        m_bShow = false;
        // The component's own object, used when m_banner is null, stays active: switching it off
        // would trigger OnDisable inside the loop.
        if (m_banner) m_banner->SetActive(false);
    }
    m_run = 0;
}
