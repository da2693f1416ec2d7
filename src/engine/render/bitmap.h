// RGBA8 pixel buffers in memory, and PNG in and out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA, rows top to bottom

    Bitmap() = default;
    Bitmap(int w, int h, Color fill = Color::clear());
    bool Empty() const { return width <= 0 || height <= 0; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width * 4; }
    const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * 4; }
    void FlipVertically();
};

// Both return false and fill `error` with a readable reason instead of throwing.
bool LoadPng(const std::string& path, Bitmap& out, std::string* error = nullptr);
bool SavePng(const std::string& path, const Bitmap& image, std::string* error = nullptr);

}  // namespace engine
