// The log-in flow's message dialog: an error (type 1) or the confirmation that the sign-in worked
// (type 0). Its button closes it.
#pragma once

#include <string>

#include "engine/core/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class Popup_Notice : public engine::Single<Popup_Notice, MyAction> {
public:
    enum Type : int { kConfirm = 0, kError = 1 };

    engine::Button* m_btn = nullptr;
    engine::Text* m_txt = nullptr;
    int m_iType = 0;
    engine::GameObject* m_popup = nullptr;  // the dialog (shown and hidden)

    void Awake() override;
    void OnDestroy() override;
    void ShowError(const std::string& text);
    void ShowConfirm(const std::string& email);
    void Hide();
    bool Visible() const { return m_popup && m_popup->activeSelf(); }

private:
    void Open(const std::string& text, int type);
    engine::Subscription m_sub = 0;
};
