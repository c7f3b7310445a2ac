/*
 * Draws plots into a plain array of RGB bytes. Lines, boxes and digits are built from Fill, which
 * sends each pixel through Put, so clipping happens in one place. Panels turn values into rows,
 * and DrawAxes puts their grid and labels on the canvas before the caller adds data.
 */
#include "levels/PlotCanvas.h"

#include <algorithm>
#include <cstdlib>

namespace tumblo {
namespace {

// 3x5 digits and "x", a row of three bits per line, top first.
constexpr uint16_t kGlyphs[11] = {
    0b111101101101111, 0b010110010010111, 0b111001111100111, 0b111001111001111, 0b101101111001001, 0b111100111001111,
    0b111100111101111, 0b111001001001001, 0b111101111101111, 0b111101111001111, 0b000101010101000,
};

}  // namespace

Canvas::Canvas(int32_t w, int32_t h) : w_(w), h_(h), rgb_(static_cast<size_t>(w) * static_cast<size_t>(h) * 3) {
    Fill(0, 0, w, h, kPaper);
}

// Pixels outside the canvas are dropped, so callers may draw across its edges. Rows are stored top
// first, three bytes a pixel.
void Canvas::Put(int32_t x, int32_t y, Rgb c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint8_t* p = &rgb_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

void Canvas::Fill(int32_t x0, int32_t y0, int32_t w, int32_t h, Rgb c) {
    for (int32_t y = y0; y < y0 + h; ++y) {
        for (int32_t x = x0; x < x0 + w; ++x) Put(x, y, c);
    }
}

// Bresenham's algorithm: err tracks the distance from the ideal line, and both ends are drawn.
void Canvas::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb c, int32_t thick) {
    const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t err = dx + dy;
    for (;;) {
        Fill(x0 - thick / 2, y0 - thick / 2, thick, thick, c);
        if (x0 == x1 && y0 == y1) break;
        const int32_t e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void Canvas::Text(int32_t x, int32_t y, const std::string& text, Rgb c, bool right, int32_t scale) {
    const int32_t advance = 4 * scale;
    // The gap after the last digit is not counted: three digits at scale 2 move x by 24 - 2 = 22.
    if (right) x -= static_cast<int32_t>(text.size()) * advance - scale;
    for (char ch : text) {
        const int32_t glyph = ch == 'x' ? 10 : ch >= '0' && ch <= '9' ? ch - '0' : -1;
        if (glyph >= 0) {
            for (int32_t row = 0; row < 5; ++row) {
                for (int32_t col = 0; col < 3; ++col) {
                    // Bit 14 is the top left dot and bit 0 the bottom right.
                    if (kGlyphs[glyph] >> (14 - row * 3 - col) & 1) Fill(x + col * scale, y + row * scale, scale, scale, c);
                }
            }
        }
        x += advance;
    }
}

// Takes the first step that fits at most 6 times: for 41, a step of 5 gives 8 and 10 gives 4, so
// 10.
int32_t TickStep(int32_t range) {
    for (int32_t base = 1;; base *= 10) {
        for (int32_t m : {1, 2, 5}) {
            if (range / (base * m) <= 6) return base * m;
        }
    }
}

// Rows grow downwards, so value 0 lies on the bottom edge.
int32_t Panel::Y(double v) const { return top + height - static_cast<int32_t>(v * height / std::max(maxValue, 1)); }

void DrawAxes(Canvas& c, const Panel& p, int32_t levels, Rgb labels) {
    const int32_t step = TickStep(p.maxValue);
    for (int32_t v = 0; v <= p.maxValue; v += step) {
        c.Line(p.left, p.Y(v), p.left + p.width, p.Y(v), kGrid);
        c.Text(p.left - 8, p.Y(v) - 5, std::to_string(v), labels, true);
    }
    const int32_t xStep = TickStep(levels);
    for (int32_t n = xStep; n <= levels; n += xStep) {
        // Widened to 64 bits so that the product cannot overflow.
        const int32_t x = p.left + static_cast<int32_t>(int64_t{n} * p.width / std::max(levels, 1));
        c.Line(x, p.top, x, p.top + p.height, kGrid);
        c.Text(x, p.top + p.height + 8, std::to_string(n), kFrame, true);
    }
    c.Line(p.left, p.top, p.left, p.top + p.height, kFrame);
    c.Line(p.left, p.top + p.height, p.left + p.width, p.top + p.height, kFrame);
}

}  // namespace tumblo
