// Haptic feedback: Vibration::Buzz(kind), 0 ball contact, 1 stroke, 2 strong or skill stroke. It acts
// while the component exists; the vibration setting is honoured; on a platform without a motor (this
// desktop build) nothing moves.
#pragma once

#include "engine/core/game_object.h"

// The device's motor.
class VibrationMotor {
public:
    virtual ~VibrationMotor() = default;
    virtual void Run(int ms) = 0;
};

class Vibration : public engine::Component {
public:
    VibrationMotor* m_motor = nullptr;  // none where the platform cannot vibrate

    static void Buzz(int kind);
    // How long each kind buzzes; 0 for a kind the game does not know.
    static int DurationMs(int kind);

    ~Vibration() override;
    void Start() override;

private:
    static inline Vibration* s_installed = nullptr;
};
