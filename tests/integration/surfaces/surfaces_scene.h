// The surfaces gallery: every popup, notice, gauge, counter and level bar once, each in its own cell,
// set going by Play() so that a frame taken `kShotTime` later shows each at a telling moment.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"

namespace surfaces {

inline constexpr float kShotTime = 1.6f;
inline constexpr int kCells = 12;

struct Gallery {
    std::array<engine::RectTransform*, kCells> cells{};  // the cells' frames, for the picture checks
    std::array<std::string, kCells> names{};
};

// Builds the gallery into the active scene with the texts of `language` ("en" or "kr").
Gallery& Build(const std::string& language);
// Starts the animations; call once, then step frames.
void Play(float now);

}  // namespace surfaces
