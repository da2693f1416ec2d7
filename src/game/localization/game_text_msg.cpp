/*
 * Shows each message raised through OnShowMsg on a single text line, where a new message replaces
 * the one before.
 */
#include "game/localization/game_text_msg.h"

#include "game/sound/global_sound.h"

using namespace engine;

void GameTextMsg::Awake() {
    if (!m_txt) m_txt = GetComponent<Text>();
    if (m_txt) m_txt->color = Color{kColor.r, kColor.g, kColor.b, 0};
    m_sub = OnShowMsg.Subscribe([this](const std::string& m) { Show(m); });
}

void GameTextMsg::OnDestroy() {
    OnShowMsg.Unsubscribe(m_sub);
}

void GameTextMsg::Show(const std::string& msg) {
    if (!m_txt) return;
    // Fades left from the previous message would fight the new ones over the alpha.
    StopAllRoutines();
    GlobalSound::PlaySnd(SNDUI::ERROR, 1);
    m_txt->text = msg;
    m_txt->color.a = 0;
    FadeTo(&m_txt->gameObject(), 1, 0.2f);
    FadeTo(&m_txt->gameObject(), 0, 0.2f, 0.7f);
}
