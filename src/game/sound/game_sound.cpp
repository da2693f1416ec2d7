/*
 * Forwards each call to the static sound service or the vibration, so effects and voices are
 * silent while no GlobalSound exists.
 */
#include "game/sound/game_sound.h"

#include "game/sound/global_sound.h"
#include "game/sound/vibration.h"

void GameSound::PlaySnd(int id, float volume, float delay) {
    GlobalSound::PlaySnd(id, volume, delay);
}

void GameSound::PlayVoice(int id, int seat, float volume) {
    GlobalSound::PlaySndVoice(id, seat, volume);
}

void GameSound::Vibrate(int kind) {
    Vibration::Buzz(kind);
}

GameSound& GameSound::Shared() {
    static GameSound sound;
    return sound;
}
