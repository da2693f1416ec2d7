// What a mission adds to the match screen: the mission panel (stage, reward, tries, the stage's hint)
// in place of the seat panels, and the mission result screen. Built by BuildMatchHud for missions.
#pragma once

#include "engine/core/transform.h"

class GameManager;
class ResultMission;

void BuildMissionHud(engine::Transform* canvas, GameManager& gm);
