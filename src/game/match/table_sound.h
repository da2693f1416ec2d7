// Sounds and vibration requests made by the table and the referee. They go through slots (filled by the
// Game scene with the sound service, TableSoundLink), so the match core does not depend on the sound
// service and tests can record the calls.
#pragma once

#include <functional>

// Ids of the sound service's catalogue (SNDUI) used here.
struct TableSnd {
    static constexpr int HITBALL = 23;
    static constexpr int CUSION = 26;
};

class TableSound {
public:
    static inline std::function<void(int id, float volume, float delay)> playSnd;
    static inline std::function<void(int level)> vibrate;

    static void PlaySnd(int id, float volume, float delay = 0) {
        if (playSnd) playSnd(id, volume, delay);
    }
    static void Vibrate(int level) {
        if (vibrate) vibrate(level);
    }
};
