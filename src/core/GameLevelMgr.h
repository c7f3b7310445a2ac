#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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

// Reads a level text piece by piece with the loading rules: Next parses the next piece
// into `into` (its levels, or its fault and the end); false at the end.
struct LevelTextReader {
    size_t offset = 0;  // where the next piece starts
    bool done = false;  // the last piece has been taken
    bool ended = false;
    int32_t lineNumber = 0;
    bool Next(std::string_view text, LevelTextResult& into);
};

// The level catalogue, loaded once at start-up from the resource "Data\LevelData". The
// first frame needs one level of it, not a thousand: LoadLevels parses the first, and the
// rest is parsed as it is needed (a level asked for, the count) and a few levels a frame
// meanwhile (ParseMore). Levels stay where they are once parsed.
class GameLevelMgr {
public:
    static GameLevelMgr& Instance();

    // Reads the resource and starts parsing it into the catalogue (after what it holds).
    // The first piece that does not parse ends the catalogue and is written to the
    // diagnostic log with its line number, when the parse gets there.
    void LoadLevels();
    // Parses up to `count` more levels; false once the text is parsed whole.
    bool ParseMore(size_t count) const;
    // A catalogue given whole, parsed elsewhere (the tests' boards), in place of this one.
    void ReplaceLevels(const std::vector<Level>& levels);

    // Parses one level line; throws LevelParseError with the reason.
    static Level LevelFromStr(const std::string& slevel);

    // Parses a whole level text with the loading rules (shared by the tool and LoadLevels),
    // or its first `limit` levels: ParseLevels(text, 1) finds whether the text holds any
    // level, and the same fault as the whole parse when it holds none.
    static LevelTextResult ParseLevels(const std::string& text, size_t limit = SIZE_MAX);

    // Whether the catalogue has level levelId (1-based); parses no further than it.
    bool HasLevel(int32_t levelId) const;
    // Level number levelId, 1-based; throws LevelRangeError naming the number and count.
    const Level& GetLevelById(int32_t levelId) const;
    // The number of levels (parses the whole text).
    int32_t levelCout() const;

private:
    GameLevelMgr() = default;
    void ParseUpTo(size_t count) const;
    void FinishText() const;
    static inline GameLevelMgr* instance_ = nullptr;

    // Parsing on demand changes no level a caller holds, so it happens in const lookups.
    mutable std::deque<Level> levels_;  // a deque: a level stays put as more are parsed
    mutable std::string text_;          // the text being parsed
    mutable LevelTextReader reader_;
    mutable LevelTextResult parsed_;    // the reader's last piece
    mutable size_t loadedBefore_ = 0;   // levels from earlier texts
    mutable bool finished_ = true;
};

}  // namespace tumblo
