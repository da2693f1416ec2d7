// The title screen's progress bar and status line. The log-in flow drives them through the two static
// calls, which do nothing while no Title exists.
//
//   Title::progress(50);
//   Title::msg(global::GetValue("GET_DATA"));
#pragma once

#include <string>

#include "engine/core/singleton.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

class Title : public engine::Single<Title> {
public:
    static constexpr float kBarTime = 0.3f;

    static void progress(int p) {
        if (Instance) Instance->Progress(p);
    }
    static void msg(const std::string& text) {
        if (Instance) Instance->Msg(text);
    }

    engine::Slider* m_slider = nullptr;  // values are percentages
    engine::Text* m_txt = nullptr;

    // Moves the bar from where it is to p over kBarTime, then sets exactly p.
    void Progress(int p);
    void Msg(const std::string& text);
    float Value() const { return m_slider ? m_slider->value() : 0; }

private:
    engine::Routine Animate(float from, float to);
    engine::RoutineId m_anim = 0;
};
