#pragma once
#include <cstdint>
#include <vector>

#include "core/CubeItem.h"

namespace tumblo {

// The largest board (width times height, and cells listed) that the game shows. The play
// controller refuses a larger level and the level tool rejects one for shipping, so both
// read it from here.
inline constexpr int32_t kMaxLevelCells = 10000;

// One level: grid width x, height y and its cells in the order of the level text.
class Level {
public:
    int32_t x = 0;
    int32_t y = 0;
    std::vector<CubeItem> cubeItems;
};

}  // namespace tumblo
