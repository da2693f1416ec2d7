// The game's texture set, drawn in code. Each Draw*Art function hands its images to the writer by
// resource path ("image/table/pool_land_1"), which stores them as PNG.
#pragma once

#include <functional>
#include <string>

#include "canvas.h"

namespace artgen {

using Writer = std::function<void(const std::string& path, const Canvas& image)>;

void DrawTableArt(const Writer& write);
void DrawBallArt(const Writer& write);
void DrawFxArt(const Writer& write);

}  // namespace artgen
