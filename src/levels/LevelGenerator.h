#pragma once
// New levels for the designer and for the shipped level set.
//
// A candidate is carved or scattered at random (solver/LevelCarver.h), cropped, and
// solved with a bounded search. Among the candidates of one level that meet the options
// the generator keeps the one whose shortest solution is longest for its number of free
// cells, and never one that equals an earlier level up to rotation and mirroring. With a
// maximum of swipes the levels instead climb evenly from the minimum to the maximum, the
// length first.
//
// Levels are made on every core, several levels at once. A level's candidates depend only
// on the seed and the level's number, and the choice between them is made in level order,
// so the output is the same whatever the number of threads.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Level.h"

namespace tumblo {

class GenerateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct GenerateOptions {
    int32_t count = 10;
    uint64_t seed = 1;
    Vector2Int minSize{5, 5};
    Vector2Int maxSize{8, 8};
    int32_t minMoves = 1;
    int32_t maxMoves = 0;       // 0: no upper bound
    int32_t candidates = 32;    // usable candidates compared for each level
    std::vector<Level> avoid;   // levels that must not be repeated (an earlier level set)
    // The work of one level is bounded: each candidate's search by states and memory, and
    // the level by attempts (maxAttempts, 0: 16 per candidate wanted, at least 64). A level
    // whose first quarter of its attempts solves no board at all is given up early.
    size_t maxSearchStates = 200'000;
    size_t maxSearchBytes = size_t{8} << 20;
    int32_t maxAttempts = 0;
    int32_t threads = 0;        // 0: every core
};

struct GeneratedLevel {
    Level level;
    int32_t moves = 0;
    int32_t freeCells = 0;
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
