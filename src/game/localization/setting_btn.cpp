/*
 * Drives one row of the settings, with m_iIndex choosing which. Show reads the state, from the
 * shared GameSetting or, for the account row, from the server log-in, and SwitchOn paints it.
 * Click changes the setting, repaints and saves; on the account row it opens the log-in choice or
 * the log-out question instead of flipping a switch.
 */
#include "game/localization/setting_btn.h"

#include <cmath>

#include "game/core/global.h"
#include "game/core/snd_ui.h"
#include "game/localization/notice_logout.h"
#include "game/player/game_data.h"
#include "game/server/login_info.h"
#include "game/server/login_mgr.h"
#include "game/server/server_mgr.h"
#include "game/sound/global_sound.h"

using engine::Color;

int64_t SettingBtn::CurrentLoginStat() {
    return ServerMgr::Instance ? ServerMgr::Instance->m_login.iStat : 0;
}

std::string SettingBtn::CurrentEmail() {
    return ServerMgr::Instance ? ServerMgr::Instance->m_login.email : "";
}

// Guests see the sign-up text, e-mail users their address, and a status not listed here gives an
// empty label.
std::string SettingBtn::AccountText(int64_t stat, const std::string& email) {
    switch (stat) {
        case LoginStat::Guest:
            return "Guest\n" + global::GetValue("SIGN_CHAIN");
        case LoginStat::Email:
            return global::GetValue("LOGINED") + "\n" + email;
        case LoginStat::Apple:
            return global::GetValue("LOGINED") + "\nApple";
        case LoginStat::Google:
            return global::GetValue("LOGINED") + "\nGoogle";
        default:
            return "";
    }
}

void SettingBtn::Awake() {
    if (m_btn) m_sub = m_btn->onClick.Subscribe([this] { Click(); });
}

void SettingBtn::OnDestroy() {
    if (m_btn) m_btn->onClick.Unsubscribe(m_sub);
}

void SettingBtn::OnEnable() {
    Show();
}

void SettingBtn::Show() {
    const GameSetting& s = GameSetting::current;
    switch (m_iIndex) {
        case kSound:
            SwitchOn(s.bSound);
            break;
        case kVoice:
            SwitchOn(s.bVoice);
            break;
        case kVibration:
            SwitchOn(s.bVivration);
            break;
        case kAccount:
            // Any status other than Guest counts as on.
            SwitchOn(CurrentLoginStat() != LoginStat::Guest);
            break;
        default:
            break;
    }
}

// Only paints and records m_bOn; the setting itself is changed by Click. This lets Show call it at
// any time without altering what is saved.
void SettingBtn::SwitchOn(bool on) {
    m_bOn = on;
    const Color green(0, 1, 0.15686275f, 1), red(1, 0, 0, 1);
    // The ink is the reverse of the knob's colour: black when on, where the knob is white, and
    // white when off.
    const Color ink = on ? Color(0, 0, 0, 1) : Color::white();
    if (m_back[0]) m_back[0]->color = on ? green : red;
    if (m_back[1]) m_back[1]->color = on ? Color::white() : Color(0, 0, 0, 1);
    for (engine::Text* t : m_txt)
        if (t) t->color = ink;
    if (m_txt[1]) m_txt[1]->text = on ? "ON" : "OFF";
    // The knob sits at the right when on and at the left when off; the word on the other side.
    if (m_back[1])
        if (auto* knob = m_back[1]->rectTransform())
            knob->anchoredPosition.x = (on ? 1 : -1) * std::fabs(knob->anchoredPosition.x);
    // Taking fabs first makes repeated calls harmless, since the old sign is dropped: a word at 30
    // goes to -30 when on and back to 30 when off. The account row moves its first label, which
    // carries the account text.
    if (engine::Text* word = m_iIndex == kAccount ? m_txt[0] : m_txt[1])
        if (auto* rt = word->rectTransform())
            rt->anchoredPosition.x = (on ? -1 : 1) * std::fabs(rt->anchoredPosition.x);
    // Written on each paint, so the label follows the log-in whenever the row is shown again.
    if (m_iIndex == kAccount && m_txt[0]) m_txt[0]->text = AccountText(CurrentLoginStat(), CurrentEmail());
}

void SettingBtn::Click() {
    GameSetting& s = GameSetting::current;
    switch (m_iIndex) {
        case kSound:
            s.bSound = !s.bSound;
            break;
        case kVoice:
            s.bVoice = !s.bVoice;
            break;
        case kVibration:
            s.bVivration = !s.bVivration;
            break;
        case kAccount:
            // Both branches paint the row from the current log-in, as the click only opens a
            // dialog here and the status may change later.
            if (CurrentLoginStat() == LoginStat::Guest) {
                s.bLogin = false;
                SwitchOn(false);
                if (LoginMgr::Instance) LoginMgr::Instance->ShowSelect();
            } else {
                s.bLogin = true;
                SwitchOn(true);
                Notice_logout::Ask(global::GetValue("LOGOUT_QUESTION"), Notice_logout::kLogout);
            }
            break;
        default:
            // An unknown index leaves before the sound and the save.
            return;
    }
    // The account row has already been painted in its own branch.
    if (m_iIndex != kAccount) Show();
    GlobalSound::PlaySnd(SNDUI::CLICK, 0.5f);
    GameData::SaveGameSetting();
}
