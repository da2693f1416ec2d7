// The loading screen shown while the Game scene loads: a random tip in a balloon.
#pragma once

#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class LoadingMgr : public MyAction {
public:
    static constexpr int kTips = 13;
    engine::Text* m_txt = nullptr;
    engine::GameObject* m_balloon = nullptr;
    int m_iTip = 0;  // the tip shown, 1..kTips

    void LoadingStart();
};
