// What the screenshot checks share: the picture loaded at the size it must have, a colour sample that
// ignores highlights and dots, and the "ok" / "FAIL" lines they print.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"

namespace screens {

// Loads the PNG and checks its size; false with the reason on stderr, after the program's name.
bool LoadPicture(const std::string& program, const std::string& path, int width, int height,
                 engine::Bitmap& out);
// The per-channel median of the pixels within radius of a point; black when none is on the picture.
engine::Color Median(const engine::Bitmap& img, engine::Vector2 at, float radius);
// Prints one check with the colour seen, and counts the failures.
void Check(bool ok, const std::string& what, engine::Color seen);
int Failures();

}  // namespace screens
