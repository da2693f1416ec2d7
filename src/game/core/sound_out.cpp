/*
 * Supplies the fallback sound output: one stateless object, created on first call and shared, that
 * drops every request.
 */
#include "game/core/sound_out.h"

namespace {
class Silent : public SoundOut {
public:
    void PlaySnd(int, float, float) override {}
    void PlayVoice(int, int, float) override {}
    void Vibrate(int) override {}
};
}  // namespace

SoundOut& SilentSound() {
    static Silent silent;
    return silent;
}
