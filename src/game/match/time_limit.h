// A seat's shot clock: a row of 30 segments that grey out one per second; the last five seconds tick,
// and at 0 the match controller is told the time is up. It counts only while the balls are at rest.
#pragma once

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Image;
}

class TimeLimit : public engine::Component {
public:
    static constexpr int kSegments = 30;
    static constexpr engine::Color kGrey{0.4f, 0.4f, 0.4f, 1};

    std::array<engine::Image*, kSegments> m_img{};  // the scene's segments, in order (may be missing)
    std::array<engine::Color, kSegments> m_color{};
    float m_fLimitTime = 30;
    int s = 0;
    int m_iSec = 0;
    int m_iIndex = 0;
    bool m_bPlayTime = false;
    bool m_bRight = true;
    int m_iLimit = 30;
    int64_t m_startTickCount = 0;

    // Seconds per stroke: a cue's time value + 20 (at most the 30 segments).
    void SetLimitTime(int iLimit);
    void InitTime();
    void ResetTime();
    void StopTime() { m_bPlayTime = false; }

    // The segment greyed at step k of the count.
    int SegmentAt(int k) const { return m_bRight ? kSegments - m_iLimit + k : m_iLimit - 1 - k; }

    void Awake() override;
    void Update() override;

private:
    engine::Routine FillSegments();
    engine::Routine Tint(int index, engine::Color to, float seconds);
    void Grey(int index);
    engine::RoutineId m_fill = 0;
};
