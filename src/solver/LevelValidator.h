#pragma once
// The invariants of a level that loading takes on trust: a level that passes can be
// drawn and played exactly as the grid it describes, and the solver can model it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/CubeItem.h"
#include "core/Level.h"

namespace tumblo {

// The first problem of the level as one short sentence, or nothing when it is sound:
// width and height at least 1, every cell inside the grid with a type 0..3, every grid
// cell listed exactly once, exactly one Origin.
std::optional<std::string> FindLevelProblem(const Level& level);
std::optional<std::string> FindLevelProblem(int32_t x, int32_t y, const std::vector<CubeItem>& cells);

// "(3,4)", as every message names a cell.
std::string CellText(Vector2Int p);

}  // namespace tumblo
