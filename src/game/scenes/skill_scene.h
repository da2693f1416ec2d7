// The Game scene's content for ball placement and the skills: the placement box, the balls' pick-up
// zones and arrows, the breaker's shard set, the booster's jet, the spark trail, the blade, the balls'
// auras and the effects they show; and on the match screen the skill selector with each seat's power
// gauge and its button.
#pragma once

#include "engine/core/scene.h"

class GameManager;
class PlayerInfo;

// On the table (BuildGameTable): everything the placement and the skills need, drawn when `visuals`.
void BuildTableSkills(engine::Scene& scene, GameManager& gm, bool visuals);
// On the match screen's canvas (BuildMatchHud): the selector, and the power gauge under each panel.
void BuildSkillHud(engine::Transform* canvas, GameManager& gm, PlayerInfo* panel0, PlayerInfo* panel1);
