#pragma once
// The par of the level in play: the length of its shortest solution, which the stars of a
// win are rated against. Known at once for a level of the solutions file; any other level
// (another --levels file, a recorded level, the daily level) is solved when it starts, as
// a background job, silently. A level the search cannot solve (a bound reached, or cells
// the solver refuses) has no par, and its wins earn no stars.
#include <cstdint>
#include <optional>

#include "core/Level.h"
#include "hint/SolveJob.h"

namespace tumblo {

class LevelPar {
public:
    static LevelPar& Instance();

    // A new level in play (also a level started again by number).
    void Begin(const Level& level);
    // The par once known; nothing while the search runs or when it found none.
    std::optional<int32_t> Par();
    bool Searching();
    // A win needs the par now: a search still running is finished first.
    std::optional<int32_t> Finish();

    // Drops the level and any search (tests; the end of a World drops the whole manager).
    static void Reset();

private:
    LevelPar() = default;
    void Collect();

    static inline LevelPar* instance_ = nullptr;  // a plain manager (platform/Singleton.h)

    Level level_;
    std::optional<int32_t> par_;
    SolveJob solve_;
};

}  // namespace tumblo
