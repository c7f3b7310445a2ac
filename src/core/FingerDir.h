#pragma once
// The one vocabulary of directions: the enumeration, its grid step, its word. The rules, the
// board, the swipe, the hint, the script driver and the level tool all name and step a
// direction through these.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Math.h"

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

// The four directions, in the enumeration's order.
inline constexpr FingerDir kFingerDirs[] = {FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right};

// One grid cell that way: Up (0, 1), Down (0, -1), Left (-1, 0), Right (1, 0); (0, 0) for None
// and values outside the enumeration.
Vector2Int FingerDirStep(FingerDir dir);

// "up", "down", "left", "right"; "none" for None and values outside the enumeration.
const char* FingerDirName(FingerDir dir);

// The direction of one of those four words; nothing for any other text.
std::optional<FingerDir> ParseFingerDir(std::string_view word);

}  // namespace tumblo
