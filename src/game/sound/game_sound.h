// The real SoundOut: effects and voices through the sound service, buzzes through the vibration.
#pragma once

#include "game/core/sound_out.h"

class GameSound : public SoundOut {
public:
    void PlaySnd(int id, float volume, float delay = 0) override;
    void PlayVoice(int id, int seat, float volume) override;
    void Vibrate(int kind) override;

    // One for the whole run: it holds nothing of its own.
    static GameSound& Shared();
};
