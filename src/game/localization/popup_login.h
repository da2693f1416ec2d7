// The choice between a new account and signing in to an existing one. While the log-in flow links a
// guest account to another method only "new" is offered.
#pragma once

#include <functional>

#include "engine/ui/button.h"
#include "game/uimotion/my_action.h"

class Popup_Login : public MyAction {
public:
    // The log-in flow's handlers and its linking flag (m_bMixAccount).
    static inline std::function<void()> ClickNew;
    static inline std::function<void()> ClickLogin;
    static inline std::function<bool()> IsMixAccount;

    engine::Button* m_btnNew = nullptr;
    engine::Button* m_btnLogin = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Subscription m_subNew = 0, m_subLogin = 0;
};
