#pragma once
// The shortest solutions the game knows without searching: those of the solutions file
// shipped with the levels ("Data\LevelSolutions", made by `tumblo-levels solutions`), and
// those that live searches found during this run. Entries are keyed by the level's line,
// so a level of another --levels file simply has none until it is solved live.
//
// The file is read on first use. A level set without one is normal; a file that cannot be
// read, or has bad lines, is logged as an error once, naming the file and the first bad
// line, and every line that reads well is still used.
#include <optional>
#include <vector>

#include "core/CubeItem.h"
#include "core/FingerDir.h"
#include "core/Level.h"
#include "platform/Math.h"
#include "solver/SolutionBook.h"

namespace tumblo {

class LevelSolutions {
public:
    static LevelSolutions& Instance();

    // A shortest solution of the level from its start.
    std::optional<std::vector<FingerDir>> Shortest(const Level& level);
    // A shortest remaining solution from the board in play (PlayLogic's MapState and
    // TrfVec), when that board lies on a known solution.
    std::optional<std::vector<FingerDir>> Remaining(const Level& level, const std::vector<CubeItem>& mapState,
                                                    Vector2Int block);
    // A shortest solution from the start found by a live search.
    void Remember(const Level& level, std::vector<FingerDir> moves);

    // Forgets everything, so that the next use reads the file again (tests).
    static void Reset();

    static constexpr const char* kResource = "Data\\LevelSolutions";

private:
    LevelSolutions() = default;
    void Load();

    static inline LevelSolutions* instance_ = nullptr;  // a plain manager (platform/Singleton.h)

    bool loaded_ = false;
    SolutionBook book_;
};

}  // namespace tumblo
