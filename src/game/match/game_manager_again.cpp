// "Again": the table and the cue put back as they were just before the last stroke (the cue took the
// snapshot when it struck), also while the balls still roll; the stroke then ends without passing the
// turn.
#include "game/core/global.h"
#include "game/match/game_manager.h"

void GameManager::OnClickAgainShot() {
    if (global::gameMode.iMenu == MenuMode::Mission) {
        MissionAgainShot();  // a try has its own "again": the tries and the verdict decide
        return;
    }
    if (!m_bFirstShot) return;  // nothing to go back to yet
    if (m_bUserMoveBall) SetMoveBall();
    Controls().RestoreShot(*this);
    for (int i = 0; i < m_iBallCount; ++i) {
        BallBody* b = Ball(i);
        if (!b || !b->Object().activeSelf()) continue;
        b->Halt();
        b->SetPosition(prePosition[static_cast<size_t>(i)]);
        b->Halt();
    }
    bReplay = true;
}
