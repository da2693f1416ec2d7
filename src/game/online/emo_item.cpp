/*
 * Runs a seat's emoticon picker and its bubble. A tap is handed to MultiMatchFlow and closes the
 * picker; the bubble appears only through ShowEmoticon, which borrows the picture of the matching
 * button. The bubble's active flag doubles as the busy mark: set on showing, cleared by
 * HideBubble.
 */
#include "game/online/emo_item.h"

#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/snd_ui.h"
#include "game/online/multi_match_flow.h"
#include "game/sound/global_sound.h"

void EmoItem::Awake() {
    // The index is captured by value, so each button keeps its own number after the loop has moved
    // on.
    for (size_t i = 0; i < m_btn.size(); ++i)
        if (m_btn[i]) m_btn[i]->onClick += [this, i] { OnClick(static_cast<int>(i)); };
    if (m_img) m_img->gameObject().SetActive(false);
    Away();
}

void EmoItem::Away() {
    if (!m_picker) return;
    m_picker->transform().SetLocalPosition({m_home.x, kAway, m_home.z});
    m_picker->SetActive(false);
}

void EmoItem::Show() {
    if (!m_picker) return;
    m_picker->SetActive(true);
    m_picker->transform().SetLocalPosition(m_home);
    GlobalSound::PlaySnd(SNDUI::CLICK, 0.3f);
}

void EmoItem::OnClick(int i) {
    if (MultiMatchFlow::Instance) MultiMatchFlow::Instance->ClickEmoticon(i);
    Away();
}

bool EmoItem::BubbleVisible() const {
    return m_img && m_img->gameObject().activeSelf();
}

void EmoItem::ShowEmoticon(int i) {
    if (!m_img || BubbleVisible()) return;
    // The number comes from the other device: one without a button is not shown.
    if (i < 0 || i >= static_cast<int>(m_btn.size()) || !m_btn[static_cast<size_t>(i)]) return;
    GlobalSound::PlaySnd(SNDUI::EXP_GET, 0.3f);
    if (auto* face = m_btn[static_cast<size_t>(i)]->gameObject().GetComponent<engine::Image>())
        m_img->sprite = face->sprite;
    // Colour and scale are set afresh each time, because the fade and growth of an earlier showing
    // acted on this same object.
    m_img->color = engine::Color::white();
    engine::GameObject* bubble = &m_img->gameObject();
    bubble->SetActive(true);
    bubble->transform().SetLocalScale(engine::Vector3::one() * 0.5f);
    ScaleTo(bubble, 1.2f, 1.2f, 1.2f, 0.7f, 0, 0, EaseAct::EaseElasticOut);
    // The last two numbers add up to the 2 seconds that HideBubble waits; change them together.
    FadeTo(bubble, 0, 0.3f, 1.7f);
    m_iShown = i;
    StartRoutine(HideBubble());
}

engine::Routine EmoItem::HideBubble() {
    co_await engine::WaitSeconds(2);
    if (m_img) m_img->gameObject().SetActive(false);
}
