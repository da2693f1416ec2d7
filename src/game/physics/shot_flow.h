// The road of a stroke until the referee and the turn flow arrive: the replay snapshot, the start of
// the stroke (input disarmed, evOnShoot), a watcher that waits for the balls to stop, resets them and
// gives the same cue ball back to the player, and the turn start that arms the controls and aims the
// cue at the red ball. It fills the match controller's empty slots and leaves filled ones alone.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/singleton.h"

class GameManager;

class ShotFlow : public engine::Single<ShotFlow> {
public:
    // Strokes made since the scene opened (tools and tests read it).
    int m_iStrokes = 0;
    int m_iTurns = 0;  // turns started

    static void SetReplay(GameManager& gm, engine::Transform& tr, engine::Vector3 cueSpin);
    static void OnShoot(GameManager& gm, float cueforce);
    // Arms or disarms the elevation, push and power controls.
    static void SetInputReady(bool ready);

    void Awake() override;
    void OnDestroy() override;

private:
    void StartTurn(GameManager& gm, float delay, bool first);
    engine::Routine TurnStart(float delay);
    engine::Routine WatchStroke();
    bool m_bStartTurn = false, m_bInputReady = false, m_bResetCue = false;
};
