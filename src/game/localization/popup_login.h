// The choice between a new account and signing in to an existing one. While the log-in flow links a
// guest account to another method only "new" is offered.
#pragma once

#include "engine/ui/button.h"
#include "game/uimotion/my_action.h"

class Popup_Login : public MyAction {
public:
    engine::Button* m_btnNew = nullptr;
    engine::Button* m_btnLogin = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Subscription m_subNew = 0, m_subLogin = 0;
};
