// The thickness panel of the aim guide: the cue ball's and the object ball's discs overlapping as much
// as the contact is full, and the fullness in per cent.
#pragma once

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

class ThickMgr : public engine::Component {
public:
    static constexpr float kDiscTravel = 150;  // layout units of object-disc offset at the thinnest cut

    engine::Image* sugu = nullptr;   // cue ball disc
    engine::Image* jukgu = nullptr;  // object ball disc
    engine::RectTransform* rtSugu = nullptr;
    engine::RectTransform* rtJukgu = nullptr;
    engine::Text* txt = nullptr;
    // By ball type 0..3; entry 4 is the red ball on the blue skin.
    std::array<engine::Color, 5> color{engine::Color(0.93f, 0.93f, 0.93f), engine::Color(1.0f, 0.8f, 0.2f),
                                       engine::Color(0.86f, 0.1f, 0.1f), engine::Color(0.86f, 0.1f, 0.1f),
                                       engine::Color(0.15f, 0.35f, 0.9f)};

    void SetSuguColor(int type);
    void SetJukGuColor(int type, float x, int iColor);
    void Show(bool bShow);
    // "100.0%" for a full hit, "50.0%" for a half-ball cut.
    static std::string Label(float x);
};
