// What the match screen shows around the table for the referee and the turns: both seat panels with
// their shot clocks, the inning, the large effect caption, the turn banner and the sliding banner, the
// floating captions, the right-hand menu and the results screen, handed to the match controller as its
// show seam. Built on top of the match screen (BuildMatchScreen).
#pragma once

#include "engine/core/scene.h"

class GameManager;
class PlayerInfo;
class GameOver;

struct MatchHudParts {
    PlayerInfo* panel[2] = {};
    GameOver* results = nullptr;
};

MatchHudParts BuildMatchHud(engine::Scene& scene, GameManager& gm);
// The match screen with these parts as the scene "Game" (the ball game from global::gameMode). The
// strokes reach the referee once the cue's shot calls GameManager::OnShoot.
void RegisterRefereeMatchScene();
