#pragma once
// The command line of tumblo-levels, callable in-process so that tests see exactly what
// the program prints and returns.
#include <iosfwd>
#include <string>
#include <vector>

namespace tumblo {

// `args` without the program name. Returns the exit status: 0 success, 1 failure (a file
// that cannot be read, a level that is invalid or unsolvable, ...), 2 bad usage.
int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The one-line usage text (without LF).
std::string LevelToolUsage();

}  // namespace tumblo
