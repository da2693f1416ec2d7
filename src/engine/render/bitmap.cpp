/*
 * Holds images as tightly packed rows of four bytes per pixel, red, green, blue, alpha, and moves
 * them to and from PNG files through stb. Colours are floats at the interface and bytes in
 * storage, so a pixel written and read back comes out rounded to a 255th.
 */
#include "engine/render/bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// Clamping first keeps the cast in range; halves round up, so 0.5 gives 127.5 and then 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}
}  // namespace

// Negative sizes become 0, which leaves the pixel buffer empty.
Bitmap::Bitmap(int w, int h, Color fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    pixels.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = ToByte(fill.r);
        pixels[i + 1] = ToByte(fill.g);
        pixels[i + 2] = ToByte(fill.b);
        pixels[i + 3] = ToByte(fill.a);
    }
}

Color Bitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    const uint8_t* p = Row(y) + x * 4;
    return Color::Bytes(p[0], p[1], p[2], p[3]);
}

void Bitmap::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = Row(y) + x * 4;
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Bitmap::FlipVertically() {
    std::vector<uint8_t> tmp(static_cast<size_t>(width) * 4);
    // Stops at the middle: with height 5, rows 0 and 4 then 1 and 3 swap, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = Row(y);
        uint8_t* b = Row(height - 1 - y);
        std::memcpy(tmp.data(), a, tmp.size());
        std::memcpy(a, b, tmp.size());
        std::memcpy(b, tmp.data(), tmp.size());
    }
}

bool LoadPng(const std::string& path, Bitmap& out, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb expand any file to four channels; n only receives the file's own
    // count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot read");
        return false;
    }
    // Reached only after a successful decode, so a failed load leaves the caller's bitmap
    // untouched.
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool SavePng(const std::string& path, const Bitmap& image, std::string* error) {
    if (image.Empty()) {
        if (error) *error = path + ": empty image";
        return false;
    }
    // The last argument is the row stride in bytes.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        if (error) *error = path + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace engine
