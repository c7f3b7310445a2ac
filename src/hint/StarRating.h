#pragma once
// Stars for a win, rated against the level's shortest solution (its par).
#include <cstdint>
#include <optional>

namespace tumblo {

// 3 for a win in the par, 2 for at most half as many swipes again (rounded down), 1 for
// any slower win; 0 when the level has no known solution to rate against.
int32_t StarsFor(int32_t swipes, std::optional<int32_t> par);

}  // namespace tumblo
