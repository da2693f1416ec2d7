/*
 * Colours the two discs of the thickness panel and shows a signed offset as the object disc's
 * shift and a percentage.
 */
#include "game/physics/thick_mgr.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {
// An index outside 0 to 4 takes entry 0.
engine::Color Entry(const std::array<engine::Color, 5>& c, int i) {
    return c[static_cast<size_t>(i < 0 || i > 4 ? 0 : i)];
}
}  // namespace

void ThickMgr::SetSuguColor(int type) {
    if (sugu) sugu->color = Entry(color, type);
}

// An iColor of 1 overrides the type. With x at -0.5 the disc moves 75 to the left.
void ThickMgr::SetJukGuColor(int type, float x, int iColor) {
    if (jukgu) jukgu->color = Entry(color, iColor == 1 ? 4 : type);
    if (rtJukgu) rtJukgu->SetAnchoredPosition3D({kDiscTravel * x, 0, 0});
    if (txt) txt->text = Label(x);
}

void ThickMgr::Show(bool bShow) {
    gameObject().SetActive(bShow);
}

std::string ThickMgr::Label(float x) {
    return fmt::format("{:.1f}%", 100 - std::fabs(x) * 100);
}
