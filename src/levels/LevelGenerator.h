#pragma once
// New levels for the designer and for the shipped level set.
//
// A candidate is made one of two ways, chosen at random:
// - carving: the grid starts all obstacles and the block slides from a random start in
//   random directions; each slide opens the cells it passes and keeps the cell beyond it
//   closed for good, so every earlier slide still ends where it did and the carving path
//   stays a solution;
// - scattering: random obstacles on an open grid, then every free cell that no slide
//   from the start can paint is closed, until none is left.
// Every candidate is then solved; among those that meet the options the generator keeps
// the one whose shortest solution is longest for its number of free cells, and never one
// that equals an earlier level up to rotation and mirroring. With a maximum of swipes
// the levels instead climb evenly from the minimum to the maximum, the length first.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Level.h"
#include "platform/Math.h"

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
    int32_t candidates = 32;    // solved candidates compared for each level
    std::vector<Level> avoid;   // levels that must not be repeated (an earlier level set)
    size_t maxSearchStates = 1'000'000;  // harder candidates are dropped
    int32_t threads = 0;        // 0: as many as the machine has, at most 8
};

struct GeneratedLevel {
    Level level;
    int32_t moves = 0;
    int32_t freeCells = 0;
};

// `progress(done, count)` is called after each level. The result depends only on the
// options (not on the number of threads); it is ordered by shortest solution length,
// then by number of free cells. Throws GenerateError when the options cannot be met.
std::vector<GeneratedLevel> GenerateLevels(const GenerateOptions& options,
                                           const std::function<void(int32_t, int32_t)>& progress = {});

// The same level up to the eight symmetries of the square: equal keys, same puzzle.
std::string CanonicalKey(const Level& level);

}  // namespace tumblo
