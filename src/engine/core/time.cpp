#include "engine/core/time.h"

#include <algorithm>

namespace engine {

void Time::Reset() {
    s_deltaTime = s_unscaledDeltaTime = 0;
    s_time = s_unscaledTime = s_fixedTime = 0;
    s_fixedDeltaTime = 0.02f;
    s_timeScale = 1;
    s_maximumDeltaTime = 1.0f / 3.0f;
    s_frameCount = 0;
    s_inFixedStep = false;
}

void Time::BeginFrame(float realDelta) {
    // A stall (debugger, a slow load) must not run thousands of fixed steps at once.
    float real = std::clamp(realDelta, 0.0f, s_maximumDeltaTime);
    s_unscaledDeltaTime = real;
    s_unscaledTime += real;
    s_deltaTime = real * s_timeScale;
    s_time += s_deltaTime;
    ++s_frameCount;
}

}  // namespace engine
