// What the game plays: sound effects, the seats' voices and the vibration motor. The match and the
// motion widgets play through one of these; the scene builder hands them the real one, and tests and
// tools a SoundRecorder.
#pragma once

#include <vector>

class SoundOut {
public:
    virtual ~SoundOut() = default;
    // An effect of the SNDUI catalogue, after `delay` seconds.
    virtual void PlaySnd(int id, float volume, float delay = 0) = 0;
    // A voice line of the character in `seat`.
    virtual void PlayVoice(int id, int seat, float volume) = 0;
    // 0 ball contact, 1 stroke, 2 strong or skill stroke.
    virtual void Vibrate(int kind) = 0;
};

// Plays nothing; remembers every request in order.
class SoundRecorder : public SoundOut {
public:
    enum class Kind { Effect, Voice, Vibration };
    struct Call {
        Kind kind;
        int id;  // the sound id, or the vibration kind
        int seat;
        float volume, delay;
    };
    std::vector<Call> calls;

    void PlaySnd(int id, float volume, float delay = 0) override {
        calls.push_back({Kind::Effect, id, -1, volume, delay});
    }
    void PlayVoice(int id, int seat, float volume) override {
        calls.push_back({Kind::Voice, id, seat, volume, 0});
    }
    void Vibrate(int kind) override { calls.push_back({Kind::Vibration, kind, -1, 0, 0}); }

    int Count(Kind kind, int id) const {
        int n = 0;
        for (const Call& c : calls) n += c.kind == kind && c.id == id;
        return n;
    }
};

// The sounds to use when nobody handed any: silent.
SoundOut& SilentSound();
