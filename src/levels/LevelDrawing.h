#pragma once
// Pictures of a level for the designer: a text grid and a PNG. Both draw whatever the
// level lists, sound or not, so a broken level can be looked at; cells outside the grid
// are left out, and where a cell is listed twice the later entry is drawn.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Level.h"

namespace tumblo {

// A level too large to draw, or a picture that cannot be written.
class DrawingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One text row per grid row, top row (y = height - 1) first, each ending in LF:
// '#' obstacle, 'S' start, '.' free, '+' free and painted from the start,
// '?' a type outside 0..3, ' ' a grid cell the level does not list.
std::string DrawLevelText(const Level& level);

struct LevelPicture {
    int32_t width = 0;  // pixels
    int32_t height = 0;
    int32_t tile = 0;   // pixels per cell
    std::vector<uint8_t> rgb;
};

// One square tile per cell, y up: floor tiles, obstacle blocks, the start marked with
// the block.
LevelPicture DrawLevelPicture(const Level& level);

// Throws DrawingError naming the file when it cannot be written.
void WriteLevelPng(const Level& level, const std::string& file);

// An RGB picture as PNG, every write checked: a full disk gives DrawingError naming the
// file (and no truncated file is left behind), never a quiet half picture.
void WritePng(const std::string& file, int32_t width, int32_t height, const std::vector<uint8_t>& rgb);

}  // namespace tumblo
