#pragma once
// The level text written and read outside the catalogue's own loading: the one writer of a
// level line (the recorder's and the tool's) and the one bounded reader of a level file
// (the tool's, and `tumblo3d --levels`).
#include <cstdint>
#include <string>
#include <vector>

#include "core/CubeItem.h"
#include "core/Level.h"

namespace tumblo {

// A level file larger than this is refused before it is read: a level of the largest board
// takes about 100 KB, so only a wrong file (or an endless one such as /dev/zero) comes near.
inline constexpr int64_t kMaxLevelFileBytes = int64_t{64} << 20;

// One level line without its LF: width TAB height TAB cells "x-y-type" joined by "_", in
// the given order. GameLevelMgr::LevelFromStr reads it back to the same cells.
std::string LevelLine(int32_t x, int32_t y, const std::vector<CubeItem>& cells);
std::string LevelLine(const Level& level);

// A level's key where its line would be too long to keep: the standard 64-bit FNV-1a
// (offset basis 14695981039346656037, prime 1099511628211) over its level line, as 16
// lower-case hex digits. The same level, the same key, on every host and in any tool
// written from this description.
std::string LevelKey(const Level& level);

// The whole text of a level file, a leading byte-order mark dropped, read once (a FIFO or
// a process substitution works). Throws ResourceError with one line naming the file: it
// cannot be opened, is a folder, cannot be read, or holds more than kMaxLevelFileBytes
// (found from its size when it has one, else after reading one byte more than that).
std::string ReadLevelFile(const std::string& file);

}  // namespace tumblo
