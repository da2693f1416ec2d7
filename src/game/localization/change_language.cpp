/*
 * Keeps the list of existing labels and writes the translated text into the widget each label
 * drives; being hidden does not take a label off the list.
 */
#include "game/localization/change_language.h"

#include <algorithm>

#include "game/localization/localization_manager.h"

void ChangeLanguage::Attached() {
    s_all.push_back(this);
}

// The list holds raw pointers, so the entry has to go before the label's memory does.
ChangeLanguage::~ChangeLanguage() {
    std::erase(s_all, this);
}

void ChangeLanguage::Awake() {
    // The scene may have wired the widget already; otherwise it sits on the label's own object.
    if (m_bTmpro) {
        if (!m_txtTmp) m_txtTmp = GetComponent<engine::TextMesh>();
    } else if (!m_txt) {
        m_txt = GetComponent<engine::Text>();
    }
}

void ChangeLanguage::SetLanguage() {
    LocalizationManager* loc = LocalizationManager::Instance;
    if (!loc || m_strKeyCode.empty()) return;
    if (m_bTmpro) {
        if (engine::TextMesh* t = m_txtTmp.Get()) t->text = loc->GetLocalizedValue(m_strKeyCode);
    } else if (engine::Text* t = m_txt.Get()) {
        t->text = loc->GetLocalizedValue(m_strKeyCode);
    }
}
