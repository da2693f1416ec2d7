// Base of the drawable UI elements: a colour and whether it catches the pointer.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // A second tint on top of `color`, owned by the control that shows its state through this
    // graphic (a button's pressed tint), so animations of `color` and state tints do not fight.
    Color tint = Color::white();

    void Awake() override;
    RectTransform* rectTransform() const;
    // The colour drawn: colour x tint x the alpha of enclosing canvas groups.
    Color DrawnColor() const;
};

}  // namespace engine
