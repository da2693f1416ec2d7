// Sounds of the motion widgets. Each widget plays through the SoundOut its builder gave it (m_sound);
// a widget given none stays silent.
#pragma once

#include "game/core/snd_ui.h"
#include "game/core/sound_out.h"

inline void PlayUiSound(SoundOut* out, int iType, float fVolume, float fDelayTime = 0) {
    if (out) out->PlaySnd(iType, fVolume, fDelayTime);
}
