// The fixed view ids of the Game scene's networked objects: the same on every device, so a remote call
// made on one reaches the same object on the other. Run-time objects (the seats' players) get theirs
// from the realtime service.
#pragma once

#include <cstdint>

namespace online_views {

inline constexpr uint32_t kLauncher = 1;  // LauncherDangu: "MakePlayer"
inline constexpr uint32_t kManager = 2;   // GameManager: time-out, rematch, emoticons, stakes, clock
inline constexpr uint32_t kCue = 3;       // the cue, its spin control and the balls

}  // namespace online_views
