// Sounds of the motion widgets. The toolkit sits below the sound service, so the widgets reach its
// PlaySnd through this slot, which the service (or whoever builds the scene) installs; with no slot the
// widgets stay silent.
#pragma once

#include <functional>

#include "game/sound/snd_ui.h"

struct UiSound {
    // (sound id, volume, delay in seconds)
    static inline std::function<void(int, float, float)> Play;

    static void PlaySnd(int iType, float fVolume, float fDelayTime = 0) {
        if (Play) Play(iType, fVolume, fDelayTime);
    }
};
