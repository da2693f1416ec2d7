// A small anti-aliased rasteriser for the screen pictures: shapes are filled on a 4x grid and averaged
// down, so edges come out smooth without an outside drawing library.
#pragma once

#include <string>
#include <vector>

namespace uiart {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
constexpr Rgba Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

struct P {
    float x, y;
};

// Coordinates are in output pixels, (0, 0) top left, y down; shapes blend over what is there.
class Raster {
public:
    Raster(int width, int height);
    int width() const { return m_w; }
    int height() const { return m_h; }

    void Clear(Rgba c);
    void Rect(float x0, float y0, float x1, float y1, Rgba c);
    void RoundRect(float x0, float y0, float x1, float y1, float radius, Rgba c);
    void Circle(float cx, float cy, float r, Rgba c);
    void Ellipse(float cx, float cy, float rx, float ry, Rgba c);
    void Ring(float cx, float cy, float r0, float r1, Rgba c);
    void Polygon(const std::vector<P>& points, Rgba c);
    // A five-pointed (or n-pointed) star with its top point up, rotated by `turn` degrees.
    void Star(float cx, float cy, float outer, float inner, Rgba c, int points = 5, float turn = 0);
    void Line(P a, P b, float width, Rgba c);
    // Vertical gradient inside a rounded rectangle.
    void RoundRectGradient(float x0, float y0, float x1, float y1, float radius, Rgba top, Rgba bottom);

    bool SavePng(const std::string& path) const;

private:
    template <class Inside>
    void Fill(float x0, float y0, float x1, float y1, Inside inside, Rgba c);
    template <class Inside, class Colour>
    void FillShaded(float x0, float y0, float x1, float y1, Inside inside, Colour colour);
    int m_w, m_h;
    std::vector<Rgba> m_px;  // premultiplied, output size
};

// Writes one picture under the output folder, creating folders; false with a message on failure.
bool Save(const Raster& r, const std::string& root, const std::string& assetPath);

void DrawFlags(const std::string& root, int& count);
void DrawCharacters(const std::string& root, int& count);
void DrawCues(const std::string& root, int& count);
void DrawWidgets(const std::string& root, int& count);

}  // namespace uiart
