#pragma once
// The invariants of a level that loading takes on trust: a level that passes can be
// drawn and played exactly as the grid it describes.
#include <optional>
#include <string>

#include "core/Level.h"

namespace tumblo {

// The first problem of the level as one short sentence, or nothing when it is sound:
// width and height at least 1, every cell inside the grid with a type 0..3, every grid
// cell listed exactly once, exactly one Origin.
std::optional<std::string> FindLevelProblem(const Level& level);

}  // namespace tumblo
