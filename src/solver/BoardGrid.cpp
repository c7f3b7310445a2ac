/*
 * Turns boards into row-major strings with one character per cell, then compares them regardless
 * of rotation or mirroring. Both the canonical key and the distance try the eight symmetries
 * through Transformed.
 */
#include "solver/BoardGrid.h"

#include <algorithm>

namespace tumblo {
namespace {

char MarkOf(CubeType type) {
    switch (type) {
        case CubeType::None: return '.';
        case CubeType::Obstacle: return '#';
        case CubeType::Origin: return 'S';
        case CubeType::Moved: return '+';
    }
    return '?';
}

}  // namespace

// Cells the level does not list stay ' ', distinct from a listed empty cell '.'. Cells outside the
// board are skipped, a later duplicate overwrites an earlier one, and a negative size counts as 0.
BoardGrid GridOf(const Level& level) {
    BoardGrid grid;
    grid.w = std::max(level.x, 0);
    grid.h = std::max(level.y, 0);
    grid.marks.assign(static_cast<size_t>(grid.w) * static_cast<size_t>(grid.h), ' ');
    for (const CubeItem& cell : level.cubeItems) {
        const Vector2Int p = cell.cubePos;
        if (p.x < 0 || p.y < 0 || p.x >= grid.w || p.y >= grid.h) continue;
        grid.marks[static_cast<size_t>(p.y) * static_cast<size_t>(grid.w) + static_cast<size_t>(p.x)] = MarkOf(cell.cubeType);
    }
    return grid;
}

// Expects `closed` to hold w * h cells row by row and `start` to lie on the board. The start is
// written last, so it replaces the mark beneath it.
BoardGrid GridOf(int32_t w, int32_t h, const std::vector<uint8_t>& closed, Vector2Int start) {
    BoardGrid grid{w, h, std::string(closed.size(), '.')};
    for (size_t i = 0; i < closed.size(); ++i) grid.marks[i] = closed[i] ? '#' : '.';
    grid.marks[static_cast<size_t>(start.y) * static_cast<size_t>(w) + static_cast<size_t>(start.x)] = 'S';
    return grid;
}

// Walks the output and fetches each source cell: bit 4 swaps the axes, then bits 1 and 2 mirror
// the source's x and y. For a 3x2 grid "abcdef", symmetry 5 gives a 2x3 grid "cfbead".
BoardGrid Transformed(const BoardGrid& grid, int32_t symmetry) {
    const bool swap = (symmetry & 4) != 0;
    BoardGrid out;
    out.w = swap ? grid.h : grid.w;
    out.h = swap ? grid.w : grid.h;
    out.marks.resize(grid.marks.size());
    size_t at = 0;
    for (int32_t y = 0; y < out.h; ++y) {
        for (int32_t x = 0; x < out.w; ++x) {
            int32_t sx = swap ? y : x;
            int32_t sy = swap ? x : y;
            if (symmetry & 1) sx = grid.w - 1 - sx;
            if (symmetry & 2) sy = grid.h - 1 - sy;
            out.marks[at++] = grid.marks[static_cast<size_t>(sy) * static_cast<size_t>(grid.w) + static_cast<size_t>(sx)];
        }
    }
    return out;
}

// The smallest of the eight keys in text order, so every orientation of a board gives the same
// key. The size prefix keeps apart boards of different shape whose marks happen to match.
std::string CanonicalGridKey(const BoardGrid& grid) {
    std::string best;
    for (int32_t t = 0; t < 8; ++t) {
        const BoardGrid g = Transformed(grid, t);
        std::string key = std::to_string(g.w) + "x" + std::to_string(g.h) + ":" + g.marks;
        if (best.empty() || key < best) best.swap(key);
    }
    return best;
}

// The fewest differing cells over the orientations of `b` that fit `a`, or -1 when none fits.
int32_t GridDistance(const BoardGrid& a, const BoardGrid& b) {
    int32_t best = -1;
    for (int32_t t = 0; t < 8; ++t) {
        const bool swap = (t & 4) != 0;
        if ((swap ? b.h : b.w) != a.w || (swap ? b.w : b.h) != a.h) continue;
        const BoardGrid g = Transformed(b, t);
        int32_t differ = 0;
        // Stops once the count reaches the best so far, as it can no longer improve on it.
        for (size_t i = 0; i < a.marks.size() && (best < 0 || differ < best); ++i) differ += a.marks[i] != g.marks[i];
        if (best < 0 || differ < best) best = differ;
    }
    return best;
}

}  // namespace tumblo
