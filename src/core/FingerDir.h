#pragma once
#include <cstdint>

namespace tumblo {

// A swipe direction. Up is towards the top of the screen (+y on the grid), Right towards
// the right edge (+x).
enum class FingerDir : int32_t {
    None = -1,
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
};

}  // namespace tumblo
