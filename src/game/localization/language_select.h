// The two-button language switch of the settings screen. The current language's button is white with
// a full caption and cannot be pressed; the other is black with a faint caption.
#pragma once

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class LanguageSelect : public engine::Component {
public:
    engine::Ref<engine::Button> m_btnKo;
    engine::Ref<engine::Button> m_btnEn;
    engine::Ref<engine::Text> m_txtKo;
    engine::Ref<engine::Text> m_txtEn;
    int m_iSelectLang = -1;

    // Raised after a switch, once the labels are redone: the room list re-reads its cards and the
    // shop its skill items.
    static inline engine::Event<int> evOnSelectLanguage;

    ~LanguageSelect() override;

    // Switches to iLang (0 English, 1 Korean): remembers it, reloads the texts and redoes the labels
    // on screen. The language already selected does nothing.
    void SelectLanguage(int iLang);

    void OnEnable() override;
    void Start() override;

private:
    void Draw(int iLang);
    engine::Subscription m_subKo = 0;
    engine::Subscription m_subEn = 0;
};
