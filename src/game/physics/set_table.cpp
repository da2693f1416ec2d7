/*
 * Picks a table skin number from the game mode and applies it to the rail sprites, the cloth
 * material and, for skin 2, the balls' colour.
 */
#include "game/physics/set_table.h"

#include <string>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/global.h"
#include "game/physics/ball_collision.h"

int SetTable::SkinNumber(const GameModeData& mode) {
    if (mode.iMenu == MenuMode::Practice) return 1;
    // Each ten stages change the skin, repeating after four: stage 25 gives 3, and stage 40 is
    // back to 1.
    if (mode.iMenu == MenuMode::Mission) return (mode.iStage / 10) % 4 + 1;
    switch (mode.iRoom) {
        case 0:
        case 1:
            return 2;
        case 2:
            return 3;
        case 3:
        case 4:
            return 4;
        default:
            return 1;
    }
}

void SetTable::Start() {
    m_iSkin = SkinNumber(global::gameMode);
    const std::string n = std::to_string(m_iSkin);
    for (int i = 0; i < 4; ++i)
        if (m_sprites[i]) m_sprites[i]->sprite = "image/table/table_" + n + (i < 2 ? "_1" : "_2");
    if (m_cloth) m_cloth->material = engine::Materials::Get("image/table/pool_land_" + n);
    if (m_iSkin == 2)
        for (BallCollision* b : m_balls)
            if (b) b->SetColor(1);
}
