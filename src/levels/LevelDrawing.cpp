/*
 * Renders a level as text or as an RGB picture. Both ways start at MarksOf, which checks the grid
 * size and reduces the cell list to one mark per grid cell, stored row by row from y = 0. The text
 * drawer maps marks to characters, while the picture drawer paints layered rectangles through
 * FillRect. Both turn the rows over so that the highest y comes out on top.
 */
#include "levels/LevelDrawing.h"

#include <algorithm>

#include "platform/Image.h"

namespace tumblo {
namespace {

// Beyond this the text or picture would be too big to be of use to anyone.
constexpr int64_t kMaxDrawnCells = 4'000'000;
// Target for the longer side. A tile is never under one pixel, so a board with more than 4096
// cells on a side still exceeds it.
constexpr int32_t kMaxPicturePixels = 4096;

// The order matters: DrawLevelText uses the value as an index into kChars, so a new mark needs a
// character at the same place.
enum class Mark : uint8_t { Unlisted, Free, Painted, Obstacle, Start, Odd };

Mark MarkOf(CubeType type) {
    switch (type) {
        case CubeType::None: return Mark::Free;
        case CubeType::Obstacle: return Mark::Obstacle;
        case CubeType::Origin: return Mark::Start;
        case CubeType::Moved: return Mark::Painted;
    }
    // Reached when cubeType holds a number that matches no enumerator.
    return Mark::Odd;
}

std::vector<Mark> MarksOf(const Level& level) {
    if (level.x < 1 || level.y < 1) {
        throw DrawingError("a " + std::to_string(level.x) + "x" + std::to_string(level.y) + " grid has no cells to draw");
    }
    // 64-bit product, so a huge grid is refused here instead of overflowing, and before memory is
    // taken for it.
    if (int64_t{level.x} * level.y > kMaxDrawnCells) {
        throw DrawingError("a " + std::to_string(level.x) + "x" + std::to_string(level.y) + " grid is too large to draw");
    }
    std::vector<Mark> marks(static_cast<size_t>(level.x) * static_cast<size_t>(level.y), Mark::Unlisted);
    for (const CubeItem& cell : level.cubeItems) {
        const Vector2Int p = cell.cubePos;
        // Without this the index below could leave the vector or land in another row: on a 5-wide
        // board, x = 6 in row 0 would mark cell (1,1).
        if (p.x < 0 || p.x >= level.x || p.y < 0 || p.y >= level.y) continue;
        marks[static_cast<size_t>(p.y) * static_cast<size_t>(level.x) + static_cast<size_t>(p.x)] = MarkOf(cell.cubeType);
    }
    return marks;
}

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kBackground{0x2B, 0x2D, 0x42};
constexpr Rgb kFloor{0xED, 0xF2, 0xF4};
constexpr Rgb kFloorEdge{0xC5, 0xCD, 0xD3};
constexpr Rgb kPaint{0x6E, 0xAA, 0xDC};
constexpr Rgb kObstacle{0x4A, 0x4E, 0x69};
constexpr Rgb kObstacleTop{0x6B, 0x70, 0x8D};
constexpr Rgb kBlock{0xEF, 0x47, 0x6F};
constexpr Rgb kOdd{0xFF, 0xD1, 0x66};

// Coordinates are pixels from the top left corner. The rectangle is clipped to the picture, and a
// width or height of zero or less paints nothing.
void FillRect(LevelPicture& pic, int32_t x0, int32_t y0, int32_t w, int32_t h, Rgb c) {
    for (int32_t y = std::max(0, y0); y < std::min(pic.height, y0 + h); ++y) {
        for (int32_t x = std::max(0, x0); x < std::min(pic.width, x0 + w); ++x) {
            uint8_t* px = &pic.rgb[(static_cast<size_t>(y) * static_cast<size_t>(pic.width) + static_cast<size_t>(x)) * 3];
            px[0] = c.r;
            px[1] = c.g;
            px[2] = c.b;
        }
    }
}

}  // namespace

std::string DrawLevelText(const Level& level) {
    const std::vector<Mark> marks = MarksOf(level);
    static constexpr char kChars[] = {' ', '.', '+', '#', 'S', '?'};
    std::string text;
    // The extra one per row is for the LF.
    text.reserve((static_cast<size_t>(level.x) + 1) * static_cast<size_t>(level.y));
    for (int32_t y = level.y - 1; y >= 0; --y) {
        for (int32_t x = 0; x < level.x; ++x) {
            text += kChars[static_cast<size_t>(marks[static_cast<size_t>(y) * static_cast<size_t>(level.x) + static_cast<size_t>(x)])];
        }
        text += '\n';
    }
    return text;
}

LevelPicture DrawLevelPicture(const Level& level) {
    const std::vector<Mark> marks = MarksOf(level);
    LevelPicture pic;
    // MarksOf has already refused sizes below 1, so the divisor is at least 1. A longer side of 10
    // gives 409, cut to 48; 200 gives 20; 5000 gives 0, raised to 1.
    pic.tile = std::clamp(kMaxPicturePixels / std::max(level.x, level.y), 1, 48);
    pic.width = level.x * pic.tile;
    pic.height = level.y * pic.tile;
    pic.rgb.assign(static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 3, 0);
    FillRect(pic, 0, 0, pic.width, pic.height, kBackground);

    const int32_t t = pic.tile;
    // Border width in pixels: 3 for a 48-pixel tile, 1 for an 8-pixel one, and none below 8, where
    // it would take too much of the tile.
    const int32_t gap = t >= 8 ? std::max(1, t / 16) : 0;
    for (int32_t y = 0; y < level.y; ++y) {
        // Image rows run top down; grid rows grow upwards.
        const int32_t top = (level.y - 1 - y) * t;
        for (int32_t x = 0; x < level.x; ++x) {
            const int32_t left = x * t;
            const Mark mark = marks[static_cast<size_t>(y) * static_cast<size_t>(level.x) + static_cast<size_t>(x)];
            // Leaves the background showing, so a cell the level does not list looks like a hole.
            if (mark == Mark::Unlisted) continue;
            if (mark == Mark::Obstacle) {
                FillRect(pic, left, top, t, t, kObstacle);
                // A lighter strip along the upper edge, 42 by 12 pixels on a 48-pixel tile. Below
                // 4 pixels its height is 0 and the obstacle stays plain.
                FillRect(pic, left + gap, top + gap, t - 2 * gap, t / 4, kObstacleTop);
                continue;
            }
            // The whole tile gets the edge colour first; the smaller fill on top leaves a border
            // of gap pixels. With no gap the edge is fully covered.
            FillRect(pic, left, top, t, t, kFloorEdge);
            FillRect(pic, left + gap, top + gap, t - 2 * gap, t - 2 * gap, mark == Mark::Painted ? kPaint : kFloor);
            if (mark == Mark::Start) {
                // A 48-pixel tile has an inset of 9 and a 30-pixel block. Under 5 pixels the inset
                // is 0 and the block fills the tile, so the start stays visible.
                const int32_t inset = std::max(gap, t / 5);
                FillRect(pic, left + inset, top + inset, t - 2 * inset, t - 2 * inset, kBlock);
            } else if (mark == Mark::Odd) {
                const int32_t inset = std::max(gap, t / 3);
                FillRect(pic, left + inset, top + inset, t - 2 * inset, t - 2 * inset, kOdd);
            }
        }
    }
    return pic;
}

void WriteLevelPng(const Level& level, const std::string& file) {
    // The picture is complete before the file is touched, so a grid that cannot be drawn throws
    // without writing anything.
    const LevelPicture pic = DrawLevelPicture(level);
    WritePng(file, pic.width, pic.height, pic.rgb);
}

void WritePng(const std::string& file, int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
    std::string error;
    // The extra error argument selects the other WritePng overload, which reports failure by its
    // return value; here that becomes an exception carrying its text.
    if (!tumblo::WritePng(file, width, height, rgb, error)) throw DrawingError(error);
}

}  // namespace tumblo
