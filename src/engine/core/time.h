// The frame clock. Game time is scaled by timeScale; unscaled time follows the real frames.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled seconds of the current frame (or of the fixed step while FixedUpdate runs).
    static float deltaTime() { return s_inFixedStep ? s_fixedDeltaTime : s_deltaTime; }
    static float time() { return static_cast<float>(s_inFixedStep ? s_fixedTime : s_time); }
    static double timeAsDouble() { return s_inFixedStep ? s_fixedTime : s_time; }
    static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
    static float unscaledTime() { return static_cast<float>(s_unscaledTime); }
    static double unscaledTimeAsDouble() { return s_unscaledTime; }
    static float fixedDeltaTime() { return s_fixedDeltaTime; }
    static float fixedTime() { return static_cast<float>(s_fixedTime); }
    static float timeScale() { return s_timeScale; }
    static float maximumDeltaTime() { return s_maximumDeltaTime; }
    static int64_t frameCount() { return s_frameCount; }
    static bool inFixedTimeStep() { return s_inFixedStep; }
    // Milliseconds since the clock started, in real time (the device's tick count).
    static int64_t TickCount() { return static_cast<int64_t>(s_unscaledTime * 1000.0); }

    static void SetTimeScale(float s) { s_timeScale = s < 0 ? 0 : s; }
    static void SetFixedDeltaTime(float dt) { s_fixedDeltaTime = dt > 1e-6f ? dt : 1e-6f; }
    static void SetMaximumDeltaTime(float dt) { s_maximumDeltaTime = dt; }

    // Driven by the application's frame loop.
    static void Reset();
    static void BeginFrame(float realDelta);
    // Returns true while another fixed step fits into the frame's game time; advances fixed time. A small
    // tolerance keeps float rounding from dropping a step now and then. Inline: a thousand calls a second.
    static bool NextFixedStep() {
        if (s_fixedTime + s_fixedDeltaTime <= s_time + 1e-9) {
            s_fixedTime += s_fixedDeltaTime;
            s_inFixedStep = true;
            return true;
        }
        s_inFixedStep = false;
        return false;
    }
    static void EndFixedSteps() { s_inFixedStep = false; }

private:
    static inline float s_deltaTime = 0;
    static inline float s_unscaledDeltaTime = 0;
    static inline double s_time = 0;
    static inline double s_unscaledTime = 0;
    static inline double s_fixedTime = 0;
    static inline float s_fixedDeltaTime = 0.02f;
    static inline float s_timeScale = 1;
    static inline float s_maximumDeltaTime = 1.0f / 3.0f;
    static inline int64_t s_frameCount = 0;
    static inline bool s_inFixedStep = false;
};

}  // namespace engine
