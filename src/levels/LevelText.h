#pragma once
// Writing levels in the level text format, the inverse of GameLevelMgr::LevelFromStr.
#include <string>

#include "core/Level.h"

namespace tumblo {

// One level line without its LF: width TAB height TAB cells "x-y-type" joined by "_",
// in the level's cell order.
std::string LevelLine(const Level& level);

// The whole text of a level file; throws ResourceError naming the file and the reason
// when it cannot be read (a folder included, which a stream opens without complaint).
std::string ReadLevelText(const std::string& file);

}  // namespace tumblo
