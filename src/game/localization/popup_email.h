// The e-mail dialog of the log-in: the address of an existing account (type 1) or of a new one (0).
#pragma once

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class Popup_Email : public MyAction {
public:
    enum Type : int { kNewAccount = 0, kExisting = 1 };

    engine::InputField* m_input = nullptr;
    engine::Button* m_btn = nullptr;
    engine::Text* m_txt = nullptr;
    int m_iType = 0;

    void Awake() override;
    void OnDestroy() override;
    void SetType(int iType);
    void SetEmail();
    void ClickSend();

private:
    engine::Subscription m_sub = 0;
};
