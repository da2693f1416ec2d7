// The online share of the Game scene, added over the match screen and its HUD when the match was
// opened from the online menu: the matchmaking object, the match controller's online flow and link,
// the waiting panel with its buttons, and the emoticon picker and bubble of each seat panel.
#pragma once

#include "engine/core/scene.h"

class GameManager;
struct MatchHudParts;
class LauncherDangu;
class MultiPopup;

struct OnlinePanels {
    LauncherDangu* launcher = nullptr;
    MultiPopup* popup = nullptr;
};

OnlinePanels BuildOnlinePanels(engine::Scene& scene, GameManager& gm, const MatchHudParts& hud);
