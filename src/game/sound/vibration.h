// Haptic feedback. The game asks through the static slot, installed when the component starts:
//   if (Vibration::vibrate) Vibration::vibrate(2);   // 0 ball contact, 1 stroke, 2 strong or skill stroke
// The vibration setting is honoured; on a platform without a motor (this desktop build) nothing moves.
#pragma once

#include <functional>

#include "engine/core/game_object.h"

class Vibration : public engine::Component {
public:
    static inline std::function<void(int kind)> vibrate;
    // The device's motor, run for the given milliseconds. Empty where the platform cannot vibrate.
    static inline std::function<void(int ms)> platformVibrate;

    // How long each kind buzzes; 0 for a kind the game does not know.
    static int DurationMs(int kind);

    ~Vibration() override;
    void Start() override;

private:
    static void Request(int kind);
    static inline Vibration* s_installed = nullptr;
};
