// What the elevation and push gauges share: the knob's place and the pointer's place along the gauge.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/pointer_events.h"

class InputGage;

namespace gage_knob {
// Knob at (offset x, max(min, fraction x length) + offset y).
void Place(InputGage& g);
// The pointer's local y in the gauge's rectangle (0 at its bottom).
float PointerY(const InputGage& g, const engine::PointerEventData& e);
}  // namespace gage_knob
