// The flag beside a player: "image/flags/<region>" in lower case; a region without an image shows a
// random known flag instead (and if even that is missing the image keeps what it showed).
#pragma once

#include <array>
#include <string>

#include "engine/ui/image.h"

namespace flagimage {

inline constexpr std::array<const char*, 31> kCodes = {
    "kr", "jp", "vn", "cn", "us", "it", "fr", "gb", "eu", "de", "br", "sg", "kp", "hk", "ar", "au",
    "ca", "gr", "in", "ir", "ng", "nz", "ph", "ru", "sa", "za", "jm", "im", "gg", "fm", "at"};

// Regions shorter than minLength hide the image.
void Show(engine::Image* img, const std::string& region, size_t minLength);

}  // namespace flagimage
