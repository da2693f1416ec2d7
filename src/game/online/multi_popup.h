// The waiting panel of an online room: the status line, an animated "[ Waiting... ]" while the player
// is alone, the two buttons offered meanwhile (practice while waiting, cancel) and the exit button
// shown when the opponent or the connection is gone. Others drive it through ShowBtn / ShowExitBtn,
// which reach the scene's one panel and do nothing without it.
#pragma once

#include <array>

#include "engine/core/singleton.h"

namespace engine {
class Text;
}

class MultiPopup : public engine::Single<MultiPopup> {
public:
    static constexpr float kFrameSeconds = 0.2f;
    static constexpr std::array<const char*, 4> kFrames{"[ Waiting.   ]", "[ Waiting..  ]", "[ Waiting... ]",
                                                        "[ Waiting    ]"};

    std::array<engine::GameObject*, 3> m_btn{};  // [0] [1] while waiting, [2] exit
    engine::Text* m_txt = nullptr;               // the waiting animation
    bool m_bShow = false;

    static void ShowBtn(bool bShow) {
        if (Instance) Instance->ShowButton(bShow);
    }
    static void ShowExitBtn(bool bShow) {
        if (Instance) Instance->ShowExitButton(bShow);
    }

    void ShowButton(bool bShow);
    void ShowExitButton(bool);
    bool Animating() const;

    void Awake() override;

private:
    engine::Routine Animate();
    engine::RoutineId m_anim = 0;
};
