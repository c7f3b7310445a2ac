#pragma once
// A board as a grid of marks, for comparing boards with each other: the same puzzle
// rotated or mirrored, and boards that differ in a cell or two. The level tool's check and
// generator and the daily level all ask these questions.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Level.h"

namespace tumblo {

struct BoardGrid {
    int32_t w = 0;
    int32_t h = 0;
    // Row by row from (0, 0): '#' obstacle, 'S' start, '.' free, '+' painted; ' ' for a
    // cell the level does not list.
    std::string marks;
};

// The grid of a level (drawn whatever the level lists, cells outside the grid left out).
BoardGrid GridOf(const Level& level);
// The grid of obstacle flags and a start.
BoardGrid GridOf(int32_t w, int32_t h, const std::vector<uint8_t>& closed, Vector2Int start);

// One of the eight symmetries of the square, 0 the identity: bit 2 swaps the axes, then
// bit 0 mirrors x and bit 1 mirrors y.
BoardGrid Transformed(const BoardGrid& grid, int32_t symmetry);

// Equal for two grids that some symmetry makes equal, different otherwise.
std::string CanonicalGridKey(const BoardGrid& grid);

// The fewest cells in which `b`, under some symmetry, differs from `a`; -1 when no
// symmetry gives the two the same shape. A board nearly repeats another at 2 or fewer.
int32_t GridDistance(const BoardGrid& a, const BoardGrid& b);

}  // namespace tumblo
