#pragma once
// Boards drawn as text: the one notation of every test, the one `tumblo-levels show` draws.
// Top row first: 'S' start, '#' obstacle, '.' free, '+' painted, ' ' a grid cell without an
// entry, and a digit from 4 to 9 a cell of that type, which the game does not know. Cells
// are listed row by row from (0, 0), as level files list them. And random levels, for the
// tests that compare two ways of playing over many boards.
#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CubeItem.h"
#include "core/Level.h"
#include "core/LevelText.h"

namespace tumblo::test {

inline std::vector<CubeItem> DrawnCells(const std::vector<std::string>& rows) {
    std::vector<CubeItem> cells;
    const int32_t height = static_cast<int32_t>(rows.size());
    for (int32_t y = 0; y < height; ++y) {
        const std::string& row = rows[static_cast<size_t>(height - 1 - y)];
        for (int32_t x = 0; x < static_cast<int32_t>(row.size()); ++x) {
            const char c = row[static_cast<size_t>(x)];
            CubeType type = CubeType::None;
            switch (c) {
                case 'S': type = CubeType::Origin; break;
                case '#': type = CubeType::Obstacle; break;
                case '+': type = CubeType::Moved; break;
                case '.': type = CubeType::None; break;
                case ' ': continue;
                default:
                    if (c < '4' || c > '9') throw std::invalid_argument(std::string("no such cell in a drawn board: ") + c);
                    type = static_cast<CubeType>(c - '0');
                    break;
            }
            cells.emplace_back(Vector2Int(x, y), type);
        }
    }
    return cells;
}

// As wide as the first row and as high as the rows.
inline Level Drawn(const std::vector<std::string>& rows) {
    Level level;
    level.x = static_cast<int32_t>(rows.front().size());
    level.y = static_cast<int32_t>(rows.size());
    level.cubeItems = DrawnCells(rows);
    return level;
}

// The level's line as a level file holds it, LF included.
inline std::string DrawnLine(const std::vector<std::string>& rows) { return LevelLine(Drawn(rows)) + "\n"; }

// A 10 x 2 corridor: a slide along row 0 takes 9 cells and never solves it; right, up, left
// wins it, each slide long enough to tap a button during it.
inline std::string CorridorLevel() { return DrawnLine({"..........", "S........."}); }

// Cells drawn back in the same notation ('?' for an unknown type that is no digit).
inline std::vector<std::string> Drawing(const std::vector<CubeItem>& cells, int32_t width, int32_t height) {
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), ' '));
    for (const CubeItem& c : cells) {
        const auto type = static_cast<int32_t>(c.cubeType);
        char ch = type >= 4 && type <= 9 ? static_cast<char>('0' + type) : '?';
        switch (c.cubeType) {
            case CubeType::None: ch = '.'; break;
            case CubeType::Obstacle: ch = '#'; break;
            case CubeType::Origin: ch = 'S'; break;
            case CubeType::Moved: ch = '+'; break;
            default: break;
        }
        rows[static_cast<size_t>(height - 1 - c.cubePos.y)][static_cast<size_t>(c.cubePos.x)] = ch;
    }
    return rows;
}

// A sound level of w x h with obstacles at the given density, in a random cell order (the
// game's rules do not depend on the order of a sound level; the tests prove that the fast
// model agrees whatever the order).
inline Level RandomLevel(std::mt19937& rng, int32_t w, int32_t h, double density) {
    Level level;
    level.x = w;
    level.y = h;
    std::bernoulli_distribution obstacle(density);
    std::uniform_int_distribution<int32_t> cellPick(0, w * h - 1);
    const int32_t start = cellPick(rng);
    for (int32_t i = 0; i < w * h; ++i) {
        CubeType type = i == start ? CubeType::Origin : obstacle(rng) ? CubeType::Obstacle : CubeType::None;
        level.cubeItems.emplace_back(Vector2Int(i % w, i / w), type);
    }
    std::shuffle(level.cubeItems.begin(), level.cubeItems.end(), rng);
    return level;
}

}  // namespace tumblo::test
