#pragma once
#include <cstdint>

namespace tumblo {

// Axis of a block animation: LeftOrRight scales x, UpOrDown scales z (the board's
// vertical axis runs along world z).
enum class MoveAniDir : int32_t {
    LeftOrRight = 0,
    UpOrDown = 1,
};

}  // namespace tumblo
