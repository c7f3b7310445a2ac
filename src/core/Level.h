#pragma once
#include <cstdint>
#include <vector>

#include "core/CubeItem.h"

namespace tumblo {

// One level: grid width x, height y and its cells in the order of the level text.
class Level {
public:
    int32_t x = 0;
    int32_t y = 0;
    std::vector<CubeItem> cubeItems;
};

}  // namespace tumblo
