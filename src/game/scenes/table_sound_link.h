// Puts the table's sounds and vibration requests through the sound service while the Game scene is
// loaded. Slots someone else already filled (a test recording the calls) are left as they are.
#pragma once

#include "engine/core/game_object.h"

class TableSoundLink : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    bool m_sound = false, m_vibrate = false;
};
