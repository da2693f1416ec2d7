// The text of the exit confirmation, written each time it opens: in a real online match it adds that
// leaving loses the match and the stake.
#pragma once

#include <string>

#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class PopupExit : public MyAction {
public:
    engine::Text* m_txt = nullptr;

    void OnEnable() override;
    static std::string Message();
};
