// The account deletion button: asks first; "yes" deletes the account on the server, whose success logs
// the player out.
#pragma once

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"

class DeleteAccount : public engine::Component {
public:
    engine::Button* m_btn = nullptr;  // the button it listens to (optional)

    void Awake() override;
    void OnDestroy() override;
    void OnClick();

private:
    engine::Subscription m_sub = 0;
};
