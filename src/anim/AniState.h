#pragma once
#include <cstdint>

namespace tumblo {

// State of a scripted animation. Completed exists for completeness: our animations keep
// reading Playing after their tweens end (callers kill before replaying).
enum class AniState : int32_t {
    Waiting = 0,
    Playing = 1,
    Stoped = 2,
    Killed = 3,
    Completed = 4,
};

}  // namespace tumblo
