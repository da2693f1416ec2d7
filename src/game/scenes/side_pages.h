// The builders of the menu's side pages that the top bar opens: the shop, the profile and the rankings.
// Each fills the page's root (already holding its dimmed backdrop) and gives it its own back button.
#pragma once

#include "engine/core/game_object.h"

namespace sidepages {

void BuildShop(engine::Transform* page);
void BuildProfile(engine::Transform* page);
void BuildRanking(engine::Transform* page);

// The frame every side page shares: a panel, the title, the back button.
engine::Transform* Frame(engine::Transform* page, const char* title);

}  // namespace sidepages
