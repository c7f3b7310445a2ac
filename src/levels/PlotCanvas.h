#pragma once
// The level tool's plots (stats, quality): an RGB canvas with lines, boxes and digits, and
// value panels with round ticks.
#include <cstdint>
#include <string>
#include <vector>

namespace tumblo {

struct Rgb {
    uint8_t r, g, b;
};

inline constexpr Rgb kPaper{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kFrame{0x40, 0x44, 0x4E};
inline constexpr Rgb kGrid{0xE3, 0xE6, 0xEA};

class Canvas {
public:
    Canvas(int32_t w, int32_t h);
    int32_t Width() const { return w_; }
    int32_t Height() const { return h_; }
    const std::vector<uint8_t>& Rgb8() const { return rgb_; }

    void Put(int32_t x, int32_t y, Rgb c);
    void Fill(int32_t x0, int32_t y0, int32_t w, int32_t h, Rgb c);
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb c, int32_t thick = 1);
    // Digits (and "x") at `scale` pixels a dot; `right` aligns the text's end at x.
    void Text(int32_t x, int32_t y, const std::string& text, Rgb c, bool right = false, int32_t scale = 2);

private:
    int32_t w_, h_;
    std::vector<uint8_t> rgb_;
};

// A round step of about a fifth of the range: 1, 2, 5, 10, 20, 50, ...
int32_t TickStep(int32_t range);

// A rectangle of the canvas showing values 0..maxValue upwards.
struct Panel {
    int32_t left, top, width, height;
    int32_t maxValue;
    int32_t Y(double v) const;
};

// The panel's frame, its value grid with labels at the left, and the level numbers below.
void DrawAxes(Canvas& c, const Panel& p, int32_t levels, Rgb labels);

}  // namespace tumblo
