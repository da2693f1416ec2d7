// The in-match warning line: an orange message that flashes up with the error sound and fades.
//
//   GameTextMsg::OnShowMsg(global::GetValue("NOT_ENOUGH_CHIP"));
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class GameTextMsg : public MyAction {
public:
    static inline engine::Event<const std::string&> OnShowMsg;
    static constexpr engine::Color kColor{1, 0.2745098f, 0, 1};

    engine::Text* m_txt = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Show(const std::string& msg);

private:
    engine::Subscription m_sub = 0;
};
