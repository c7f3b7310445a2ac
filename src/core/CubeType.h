#pragma once
#include <cstdint>

namespace tumblo {

// Kind of one grid cell; the level text stores the numeric value. Values outside 0..3
// are kept as read: such a cell never stops the block and never needs painting.
enum class CubeType : int32_t {
    None = 0,      // free tile, not yet painted
    Obstacle = 1,  // the block can never enter it
    Origin = 2,    // the block's start tile; counts as painted from the start
    Moved = 3,     // free tile that the block has painted
};

}  // namespace tumblo
