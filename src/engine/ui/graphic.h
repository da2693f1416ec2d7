// Base of the drawable UI elements: a colour and whether it catches the pointer.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
};

}  // namespace engine
