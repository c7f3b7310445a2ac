/*
 * Checks a level's size and cell list and words the first problem it meets. One pass over the list
 * checks each cell and flags its place in the grid; a second pass, over the grid, finds a place
 * left unflagged. The order of the checks matters, since later steps index with positions that
 * earlier ones have bounded.
 */
#include "solver/LevelValidator.h"

#include <vector>

namespace tumblo {
namespace {

// The flags are allocated only for a grid that its cell list could nearly cover: a line
// of a few bytes can claim a 2147483647x2147483647 grid.
constexpr int64_t kMaxMissingTracked = 1'000'000;

}  // namespace

std::string CellText(Vector2Int p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

std::optional<std::string> FindLevelProblem(const Level& level) {
    return FindLevelProblem(level.x, level.y, level.cubeItems);
}

std::optional<std::string> FindLevelProblem(int32_t x, int32_t y, const std::vector<CubeItem>& cells) {
    if (x < 1) return "width " + std::to_string(x) + " is below 1";
    if (y < 1) return "height " + std::to_string(y) + " is below 1";
    const std::string size = std::to_string(x) + "x" + std::to_string(y);

    const int64_t area = int64_t{x} * y;
    const auto cellCount = static_cast<int64_t>(cells.size());
    // With 10 cells listed, grids of up to 1000010 cells get flags. The area is 64-bit, so even
    // the largest width times the largest height fits.
    const bool tracked = area <= cellCount + kMaxMissingTracked;
    std::vector<bool> listed(tracked ? static_cast<size_t>(area) : 0, false);
    const auto indexOf = [&](Vector2Int p) {
        return static_cast<size_t>(p.y) * static_cast<size_t>(x) + static_cast<size_t>(p.x);
    };

    int origins = 0;
    Vector2Int firstOrigin;
    for (const CubeItem& cell : cells) {
        const Vector2Int p = cell.cubePos;
        // Must come before indexOf, which does not check its argument.
        if (p.x < 0 || p.x >= x || p.y < 0 || p.y >= y) return "cell " + CellText(p) + " lies outside the " + size + " grid";
        const auto type = static_cast<int32_t>(cell.cubeType);
        if (type < 0 || type > 3) return "cell " + CellText(p) + " has type " + std::to_string(type) + ", not 0..3";
        if (tracked) {
            if (listed[indexOf(p)]) return "cell " + CellText(p) + " listed twice";
            listed[indexOf(p)] = true;
        }
        if (cell.cubeType == CubeType::Origin) {
            if (origins > 0) return "second Origin at " + CellText(p) + ", the first is at " + CellText(firstOrigin);
            firstOrigin = p;
            ++origins;
        }
    }
    // More than a million places must be missing here, so the message holds although duplicates
    // were not looked for.
    if (!tracked) return "only " + std::to_string(cellCount) + " cells listed for the " + size + " grid";
    for (int32_t row = 0; row < y; ++row) {
        for (int32_t col = 0; col < x; ++col) {
            if (!listed[indexOf({col, row})]) return "cell " + CellText({col, row}) + " not listed";
        }
    }
    if (origins == 0) return "no Origin cell";
    return std::nullopt;
}

}  // namespace tumblo
