#pragma once
// Levels for the tool's tests: drawn as text, or random.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/Level.h"

namespace tumblo::test {

// Top row first, as `show` draws it: 'S' start, '#' obstacle, '.' free, '+' painted.
// Cells are listed row by row from (0, 0), as level files list them.
inline Level Drawn(const std::vector<std::string>& rows) {
    Level level;
    level.y = static_cast<int32_t>(rows.size());
    level.x = static_cast<int32_t>(rows[0].size());
    for (int32_t y = 0; y < level.y; ++y) {
        const std::string& row = rows[static_cast<size_t>(level.y - 1 - y)];
        for (int32_t x = 0; x < level.x; ++x) {
            CubeType type = CubeType::None;
            switch (row[static_cast<size_t>(x)]) {
                case 'S': type = CubeType::Origin; break;
                case '#': type = CubeType::Obstacle; break;
                case '+': type = CubeType::Moved; break;
                default: break;
            }
            level.cubeItems.emplace_back(Vector2Int(x, y), type);
        }
    }
    return level;
}

// A sound level of w x h with obstacles at the given density, in a random cell order
// (the game's rules do not depend on the order of a sound level; the test proves that
// the fast model agrees whatever the order).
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
