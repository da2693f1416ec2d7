/*
 * Keeps the two buttons, the stored preference and the visible texts in step with one selected
 * language. OnEnable draws the stored choice, Start hooks the clicks, and a click runs
 * SelectLanguage, which redraws, stores, reloads the texts, redoes the enabled labels and then
 * raises the event.
 */
#include "game/localization/language_select.h"

#include <spdlog/spdlog.h>

#include "engine/core/prefs.h"
#include "game/localization/change_language.h"
#include "game/localization/localization_manager.h"

namespace {
constexpr float kFaintCaption = 0.2f;

void DrawButton(engine::Button* btn, engine::Text* caption, bool current) {
    if (btn) {
        // Disabled is how the current language looks, so it must not be greyed by the button's tint.
        btn->colors.disabledColor = engine::Color::white();
        // A button with no target graphic set is coloured through a Graphic on its own object.
        if (engine::Graphic* g =
                btn->targetGraphic ? btn->targetGraphic : btn->GetComponent<engine::Graphic>())
            g->color = current ? engine::Color::white() : engine::Color::black();
        btn->SetInteractable(!current);
    }
    if (caption) caption->color.a = current ? 1.0f : kFaintCaption;
}
}  // namespace

LanguageSelect::~LanguageSelect() {
    // The click handlers capture this, so a button that outlives the component must not keep them.
    if (engine::Button* b = m_btnKo.Get()) b->onClick -= m_subKo;
    if (engine::Button* b = m_btnEn.Get()) b->onClick -= m_subEn;
}

void LanguageSelect::OnEnable() {
    int current = engine::Prefs::GetInt(LocalizationManager::kLanguagePref, LocalizationManager::kEnglish);
    // A stored 7 is drawn as English, but the preference itself is left alone here.
    if (current != LocalizationManager::kEnglish && current != LocalizationManager::kKorean)
        current = LocalizationManager::kEnglish;
    Draw(current);
    m_iSelectLang = current;
}

void LanguageSelect::Start() {
    if (engine::Button* b = m_btnKo.Get())
        m_subKo = b->onClick += [this] { SelectLanguage(LocalizationManager::kKorean); };
    if (engine::Button* b = m_btnEn.Get())
        m_subEn = b->onClick += [this] { SelectLanguage(LocalizationManager::kEnglish); };
}

void LanguageSelect::Draw(int iLang) {
    DrawButton(m_btnKo.Get(), m_txtKo.Get(), iLang == LocalizationManager::kKorean);
    DrawButton(m_btnEn.Get(), m_txtEn.Get(), iLang == LocalizationManager::kEnglish);
}

void LanguageSelect::SelectLanguage(int iLang) {
    // The initial -1 equals neither language, so a call made before OnEnable still switches.
    if (iLang == m_iSelectLang) return;
    if (iLang != LocalizationManager::kEnglish && iLang != LocalizationManager::kKorean) {
        spdlog::error("no language {}", iLang);
        return;
    }
    Draw(iLang);
    m_iSelectLang = iLang;
    engine::Prefs::SetInt(LocalizationManager::kLanguagePref, iLang);
    // The texts must be reloaded before the labels ask for them, and the event follows both so
    // that its handlers read the new language.
    if (LocalizationManager* loc = LocalizationManager::Instance) loc->ReSetLocalized(iLang);
    // Hidden labels catch up when they are shown; a copy, since a refresh may add or remove labels.
    std::vector<engine::Ref<ChangeLanguage>> labels(ChangeLanguage::All().begin(),
                                                    ChangeLanguage::All().end());
    for (auto& label : labels)
        if (ChangeLanguage* l = label.Get(); l && l->isActiveAndEnabled()) l->SetLanguage();
    evOnSelectLanguage.Invoke(iLang);
}
