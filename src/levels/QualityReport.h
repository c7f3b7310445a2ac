#pragma once
// `tumblo-levels quality`: how good a puzzle each level of a set is (solver/LevelQuality.h),
// whether two levels nearly repeat each other, and a difficulty that sums it up, as one
// line a level, a summary, and a plot along the set.
#include <cstdint>
#include <string>
#include <vector>

#include "levels/LevelCheck.h"
#include "solver/LevelQuality.h"

namespace tumblo {

// Boards of at least this many cells nearly repeat when they differ in kNearCells or fewer
// (under the eight symmetries); smaller boards are too few to keep apart.
inline constexpr int32_t kNearMinCells = 30;
inline constexpr int32_t kNearCells = 2;

// One number for how hard a level is: its par, weighed by how often a player who paints
// greedily fails it, with its traps and decisions, less for many ways to win.
double Difficulty(const LevelQuality& q);

struct QualityRow {
    bool measured = false;  // valid, solved, and the whole graph walked
    LevelQuality quality;
    double wasted = 0.0;
    int32_t mass = 0;       // the largest solid mass, in cells
    int32_t nearOf = 0;     // an earlier level it nearly repeats (1-based), 0 none
    double difficulty = 0.0;
};

struct QualityReport {
    CheckReport check;
    std::vector<QualityRow> rows;
    std::vector<int32_t> bandOf;     // per level: its band (runs of one board size), from 0
    std::vector<std::string> lines;  // one a level, then the summary
    int32_t measured = 0;
    bool Passed() const { return check.Passed() && measured == check.Levels(); }
};

// Per level: the first earlier level that it nearly repeats (1-based), or 0.
std::vector<int32_t> FindNearDuplicates(const std::vector<Level>& levels);

// Checks the text as `check` does, then measures every valid and solved level, on every
// usable core; `limits` bounds each level's walk (its memory is shared out between the
// threads).
QualityReport MeasureLevelText(const std::string& text, const QualityLimits& limits = {});
// The same for a file; throws ResourceError naming it when it cannot be read.
QualityReport MeasureLevelFile(const std::string& file, const QualityLimits& limits = {});

// Along the set: the difficulty of each level with the best and the median of each band,
// then the dead-end share and the random player's two-star chance, then wasted area.
// Throws DrawingError naming the file when it cannot be written.
void WriteQualityPng(const QualityReport& report, const std::string& file);

}  // namespace tumblo
