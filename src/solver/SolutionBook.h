#pragma once
// The shortest solution of each shipped level, kept in a data file made by
// `tumblo-levels solutions` (assets/Data/LevelSolutions.txt), so that the common question
// - what now, at the start of a catalogue level or on its way along that solution - is
// answered at once. A level without an entry (another --levels file, a recorded level)
// is solved live with SlideSearch.
//
// The file: one entry a line, the solution as letters (U D L R), a TAB, and the level's
// key (LevelKey: a hash of its line, so the file stays small enough for a phone's first
// download). A level line in place of the key is read too. Lines starting with "#" and
// blank lines are skipped; a CR before the LF is ignored. A hash can meet another level's,
// but an entry is handed out only when replaying it solves the level asked about.
//
//     RU<TAB>2c1b1a4d7c9f30e5
//
// In the game: ParseSolutionBook(Resources::LoadText("Data\\LevelSolutions"),
// Resources::TextFileOf("Data\\LevelSolutions")), log `firstError` when it is not empty,
// then ask Remaining() before starting a search.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/CubeItem.h"
#include "core/FingerDir.h"
#include "core/Level.h"

namespace tumblo {

struct SolutionBookLoad;

class SolutionBook {
public:
    // Adds or replaces the entry of a level.
    void Add(const Level& level, std::vector<FingerDir> moves);
    size_t Size() const { return entries_.size(); }

    // The stored solution of a level from its start, when it has one and it solves the
    // level (replayed here, so a damaged entry is never handed out).
    std::optional<std::vector<FingerDir>> Shortest(const Level& level) const;

    // A shortest remaining solution from the board in play (PlayLogic's MapState and
    // TrfVec) when that board lies on the stored solution: every suffix of a shortest
    // solution is shortest from where it starts. Nothing otherwise, nor for a board whose
    // cells are not the level's.
    std::optional<std::vector<FingerDir>> Remaining(const Level& level, const std::vector<CubeItem>& mapState,
                                                    Vector2Int block) const;

private:
    friend SolutionBookLoad ParseSolutionBook(std::string_view text, const std::string& file);
    std::unordered_map<std::string, std::vector<FingerDir>> entries_;  // by LevelKey
};

// One line of the file, without its LF.
std::string SolutionLine(const Level& level, const std::vector<FingerDir>& moves);

struct SolutionBookLoad {
    SolutionBook book;       // every entry that read well
    int32_t badLines = 0;
    std::string firstError;  // "FILE:LINE: reason" of the first bad line, or why FILE cannot be read
};

// Never throws on bad data: a bad line is skipped and counted, the others are kept.
SolutionBookLoad ParseSolutionBook(std::string_view text, const std::string& file);
// The same for a file read with ReadLevelFile's bound; a file that cannot be read gives
// an empty book and the reason.
SolutionBookLoad LoadSolutionBook(const std::string& file);

}  // namespace tumblo
