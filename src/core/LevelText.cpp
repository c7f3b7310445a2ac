/*
 * Turns a level into its one-line text, hashes that same text into the level's key, and reads
 * level files under a size bound, so a change to the line's form changes the keys too.
 */
#include "core/LevelText.h"

#include <charconv>

#include "core/Fnv1a.h"
#include "platform/Resources.h"

namespace tumblo {
namespace {

void AppendInt(std::string& out, int32_t v) {
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;  // 16 bytes always hold an int32
    out.append(buf, end);
}

}  // namespace

std::string LevelLine(int32_t x, int32_t y, const std::vector<CubeItem>& cells) {
    std::string line;
    // Two int32 of up to 11 characters and two TABs make 24; a cell such as "_12-34-1" takes 8,
    // and longer ones just grow the string.
    line.reserve(24 + cells.size() * 8);
    AppendInt(line, x);
    line += '\t';
    AppendInt(line, y);
    line += '\t';
    for (size_t i = 0; i < cells.size(); ++i) {
        // No "_" may trail: the parser would take an empty last cell and throw.
        if (i != 0) line += '_';
        AppendInt(line, cells[i].cubePos.x);
        line += '-';
        AppendInt(line, cells[i].cubePos.y);
        line += '-';
        AppendInt(line, static_cast<int32_t>(cells[i].cubeType));
    }
    return line;
}

std::string LevelLine(const Level& level) { return LevelLine(level.x, level.y, level.cubeItems); }

std::string ReadLevelFile(const std::string& file) {
    static const TextBound kLevelFileBound{
        kMaxLevelFileBytes,
        "it holds more than " + std::to_string(kMaxLevelFileBytes >> 20) + " MB, the most a level file may hold"};
    return ReadTextFile(file, kLevelFileBound);
}

std::string LevelKey(const Level& level) { return Hex64(Fnv1a64(LevelLine(level))); }

}  // namespace tumblo
