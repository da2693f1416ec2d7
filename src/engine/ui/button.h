// A pressable control: tints its graphic while pressed and raises onClick when released over itself.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // Clicks from code, as a key or a test would.
    void Press();
};

}  // namespace engine
