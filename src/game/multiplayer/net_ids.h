// The scene's networked objects: the same fixed view ids on every device (ids below the first actor's
// block are scene objects, which the realtime service knows without their being created).
#pragma once

#include <cstdint>

namespace net_ids {

inline constexpr uint32_t kLauncher = 1;  // the launcher scene object ("MakePlayer")
inline constexpr uint32_t kManager = 2;   // the match controller: its clock and its calls
inline constexpr uint32_t kCue = 3;       // the cue rig with the shot recorder
inline constexpr uint32_t kSpin = 4;      // the spin pad
inline constexpr uint32_t kBall0 = 5;     // balls 0 to 3: kBall0 + ball number

inline constexpr uint32_t Ball(int i) {
    return kBall0 + static_cast<uint32_t>(i);
}

}  // namespace net_ids
