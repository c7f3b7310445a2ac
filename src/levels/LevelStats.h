#pragma once
// `tumblo-levels stats`: the climb of a level set, as a table and as a plot.
#include <cstdint>
#include <string>
#include <vector>

#include "levels/LevelCheck.h"

namespace tumblo {

// One row a level ("  17   7x9     41     12", or the reason it has no figures), then a
// summary of the ranges.
std::vector<std::string> StatsLines(const CheckReport& report);

// Two panels over the level numbers: the shortest solution of each level (dots, and their
// running mean), and its free tiles (dots) with the board's larger side (a step line,
// right-hand scale). Throws DrawingError naming the file when it cannot be written.
void WriteStatsPng(const CheckReport& report, const std::string& file);

}  // namespace tumblo
