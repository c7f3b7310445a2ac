#include "levels/LevelText.h"

namespace tumblo {

std::string LevelLine(const Level& level) {
    std::string line = std::to_string(level.x) + '\t' + std::to_string(level.y) + '\t';
    line.reserve(line.size() + level.cubeItems.size() * 7);
    bool first = true;
    for (const CubeItem& cell : level.cubeItems) {
        if (!first) line += '_';
        first = false;
        line += std::to_string(cell.cubePos.x);
        line += '-';
        line += std::to_string(cell.cubePos.y);
        line += '-';
        line += std::to_string(static_cast<int32_t>(cell.cubeType));
    }
    return line;
}

}  // namespace tumblo
