#include "game/physics/gage_knob.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "game/physics/input_gage.h"

namespace gage_knob {

void Place(InputGage& g) {
    if (!g.m_fill) return;
    const float y = std::max(g.m_fMin, g.m_fPer * g.m_fWidth);
    // The knob is anchored on the gauge's centre line, so its x is the offset alone.
    g.m_fill->anchoredPosition = {g.m_fOffsetPosX, y + g.m_fOffsetPosY};
}

float PointerY(const InputGage& g, const engine::PointerEventData& e) {
    auto* rt = g.GetComponent<engine::RectTransform>();
    return rt ? rt->ScreenToLocal(e.position).y : 0;
}

}  // namespace gage_knob
