/*
 * Turns a Level back into its line of text, and reads a level file's text after refusing a folder.
 */
#include "levels/LevelText.h"

#include <filesystem>
#include <system_error>

#include "platform/Resources.h"

namespace tumblo {

std::string LevelLine(const Level& level) {
    std::string line = std::to_string(level.x) + '\t' + std::to_string(level.y) + '\t';
    // Seven characters a cell cover "10-2-0_"; cells with longer coordinates only make the string
    // grow.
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

std::string ReadLevelText(const std::string& file) {
    std::error_code ec;
    // The error_code form does not throw: a missing path gives false here and goes on to
    // ReadTextFile.
    if (std::filesystem::is_directory(file, ec)) throw ResourceError("cannot read " + file + ": it is a folder");
    return ReadTextFile(file);
}

}  // namespace tumblo
