#pragma once
#include <cstdint>

namespace tumblo {

// The block's motion state; the spelling is the game's own.
enum class MoveState : int32_t {
    Stoped = 0,
    Moving = 1,
};

}  // namespace tumblo
