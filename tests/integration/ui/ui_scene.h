// The UI test scene: a panel with a character picture, flags, a button, a slider, a text field and
// rich text mixing English and Korean in two sizes and colours, over a plain camera background.
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace uiscene {

struct Scene {
    engine::Text* title = nullptr;  // "<size=40>...<color=gold>...</color></size> <size=24><color=sky>..."
    engine::Button* button = nullptr;
    engine::Text* buttonCaption = nullptr;
    engine::Slider* slider = nullptr;
    engine::Text* sliderLabel = nullptr;
    engine::InputField* field = nullptr;
    engine::Image* panel = nullptr;
    int clicks = 0;
};

inline constexpr engine::Color kGold{1.0f, 0.843f, 0.0f, 1};
inline constexpr engine::Color kSky{0.498f, 0.859f, 1.0f, 1};

// Builds the scene into the active scene; the returned parts stay valid while it is loaded.
Scene& Build();

}  // namespace uiscene
