// Until the Game scene can match two players, an online choice still loads the table (as every choice
// does) and this notice says so, then takes the player back to the room list.
#pragma once

#include "engine/core/game_object.h"

class OnlinePending : public engine::Component {
public:
    static constexpr float kShowSeconds = 3.5f;
    // Made by the menu when it loads the Game scene for an online room; lives across the load.
    static void Arm();
    // Whether the loaded Game scene has the matchmaking an online room needs.
    static bool GameCanPlayOnline();

    void Update() override;

private:
    float m_fShown = -1;
};
