#pragma once
// New levels for the designer and for the shipped level set.
//
// A candidate is carved or scattered at random (solver/LevelCarver.h), cropped, walked
// whole (solver/LevelQuality.h) and reshaped a cell at a time while that brings it nearer
// the targets or makes it harder. Among the candidates of one level that meet the targets
// the generator keeps the hardest (Difficulty, levels/QualityReport.h), and never one that
// repeats or nearly repeats an earlier level up to rotation and mirroring. With a maximum
// of swipes the levels instead climb evenly from the minimum to the maximum, the length
// first. Boards too large to walk are judged by their shortest solution alone.
//
// Levels are made on the cores this process may use, several levels at once. A level's candidates depend only
// on the seed and the level's number, and the choice between them is made in level order,
// so the output is the same whatever the number of threads.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Level.h"
#include "solver/LevelQuality.h"

namespace tumblo {

class GenerateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr size_t kDefaultSearchStates = 200'000;
inline constexpr int32_t kShowpieceReshapes = 1000;

struct GenerateOptions {
    int32_t count = 10;
    uint64_t seed = 1;
    Vector2Int minSize{5, 5};
    Vector2Int maxSize{8, 8};
    int32_t minMoves = 1;
    int32_t maxMoves = 0;       // 0: no upper bound
    int32_t candidates = 4;     // usable candidates compared for each level
    // The targets of a usable level, measured by walking its whole state graph
    // (solver/LevelQuality.h): at least `minTraps` traps (and so a dead end; 0: neither
    // needed), at most `maxSolutions` shortest solutions (0: any number), the painting-first
    // random player's chance of two stars at most `maxTwoStars`, obstacles that touch no
    // tile at most `maxWasted` of the board, and none of them in a mass of more than
    // `maxMass` cells.
    int32_t minTraps = 1;
    int32_t maxSolutions = 3;
    double maxTwoStars = 0.2;
    double maxWasted = 0.1;
    int32_t maxMass = 6;
    // Each attempt's board is reshaped this many times, a cell at a time, keeping a change
    // that brings it nearer the targets or makes it harder.
    int32_t reshapes = 12;
    // The hardest level is harder than this (Difficulty, as `quality` measures it; 0: no
    // bound), so that bands made one after another can each beat the best of the band
    // before. The first level is then the set's showpiece: its attempts reshape for longer
    // (at least kShowpieceReshapes times, stopping once they beat the bound) on every
    // core, and only a board that beats the bound is usable.
    double hardestAbove = 0.0;
    // The walk of a board is bounded by states; a board whose graph is larger is dropped,
    // which also bounds every hint's search on it. Boards of more cells than
    // `maxWalkCells` are not walked: the targets do not apply, and they are judged by
    // their shortest solution alone.
    size_t maxWalkStates = 100'000;
    int32_t maxWalkCells = 400;
    std::vector<Level> avoid;   // levels that must not be repeated (an earlier level set)
    // The work of one level is bounded: each candidate's search by states and memory, and
    // the level by attempts (maxAttempts, 0: 16 per candidate wanted, at least 64). A level
    // whose first quarter of its attempts solves no board at all is given up early.
    size_t maxSearchStates = kDefaultSearchStates;  // left so, a board too large to walk gets more
    size_t maxSearchBytes = size_t{8} << 20;
    int32_t maxAttempts = 0;
    int32_t threads = 0;        // 0: every core
};

struct GeneratedLevel {
    Level level;
    int32_t moves = 0;
    int32_t freeCells = 0;
    LevelQuality quality;     // complete when the board was walked
    double difficulty = 0.0;  // Difficulty(quality), or from the solution alone
};

// Where the work stands: levels finished, and the first unfinished level's attempts.
struct GenerateProgress {
    int32_t done = 0;
    int32_t count = 0;
    int32_t level = 0;        // 1-based number of the level being waited for, 0 when all are done
    int32_t attempts = 0;     // its attempts so far, of maxAttempts
    int32_t maxAttempts = 0;
    int32_t usable = 0;       // its usable candidates so far, of `candidates`
    uint64_t states = 0;      // search states its attempts stored
};

// `progress` is called on the calling thread after each level and, while one takes long,
// about four times a second. The result depends only on the options (not on the number
// of threads); it is ordered by shortest solution length, then by number of free cells.
// Throws GenerateError naming the level and the bound when the options cannot be met.
std::vector<GeneratedLevel> GenerateLevels(const GenerateOptions& options,
                                           const std::function<void(const GenerateProgress&)>& progress = {});

// The same level up to the eight symmetries of the square: equal keys, same puzzle.
std::string CanonicalKey(const Level& level);

}  // namespace tumblo
