#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Level.h"

namespace tumblo {

// A level line that does not parse; what() gives the reason without the line number.
class LevelParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// GetLevelById outside 1..levelCout.
class LevelRangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// The result of parsing a whole level text: the levels before the first piece that did
// not parse, and that piece's 1-based line number and reason.
struct LevelTextResult {
    std::vector<Level> levels;
    int32_t errorLine = 0;  // 0: no piece failed
    std::string errorReason;
    bool endedByEmptyLastPiece = false;  // the text ended with an LF: harmless
};

// The level catalogue, loaded once at start-up from the resource "Data\LevelData".
class GameLevelMgr {
public:
    static GameLevelMgr& Instance();

    // Reads and parses the resource into `levels` (appending). The first piece that does
    // not parse ends loading and is written to the diagnostic log with its line number.
    void LoadLevels();

    // Parses one level line; throws LevelParseError with the reason.
    static Level LevelFromStr(const std::string& slevel);

    // Parses a whole level text with the loading rules (shared by the tool and LoadLevels),
    // or its first `limit` levels: ParseLevels(text, 1) finds whether the text holds any
    // level, and the same fault as the whole parse when it holds none.
    static LevelTextResult ParseLevels(const std::string& text, size_t limit = SIZE_MAX);

    // Level number levelId, 1-based; throws LevelRangeError naming the number and count.
    const Level& GetLevelById(int32_t levelId) const;

    int32_t levelCout() const { return static_cast<int32_t>(levels.size()); }

    std::vector<Level> levels;

private:
    GameLevelMgr() = default;
    static inline GameLevelMgr* instance_ = nullptr;
};

}  // namespace tumblo
