#pragma once
#include <cstdint>

namespace tumblo {

// Draw layers of the screens. A screen's layer starts at 0, below all three, and no
// screen of the game changes it.
enum class UILayer : int32_t {
    Low = 1,
    Middle = 50,
    High = 500,
};

}  // namespace tumblo
