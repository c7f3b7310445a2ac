#pragma once
// Runs the real program the way QA scripts do: tumblo3d with a script file, a data folder
// of the test's own, and the dumps read back from standard output.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tumblo::test {

struct GameRun {
    int exitCode = -1;
    std::vector<nlohmann::json> dumps;  // one per `dump`, in order
    std::string out;
    std::string err;
};

// A fresh folder under the test's temporary directory.
std::string FreshFolder(const std::string& name);

// Writes `script` to a file and runs `tumblo3d --headless --script FILE --data-dir DIR args...`.
GameRun RunGame(const std::string& script, const std::string& dataDir, const std::vector<std::string>& args = {},
                bool headless = true);

// Where a program's standard output goes: captured (the default) or closed; and how large
// a file the program may write (a full disk, without needing one: a write past the limit
// fails with EFBIG).
struct Stdout {
    bool closed = false;
    long maxFileBytes = -1;  // -1: no limit
};

// Runs any program of the build with arguments; stdout and stderr captured.
GameRun RunProgram(const std::string& program, const std::vector<std::string>& args, const Stdout& stdoutTo = {});

// Fails the test when a sanitizer reported on the program's standard error. Its exit
// status alone would not tell: AddressSanitizer exits with 1, as the game does on bad input.
void ExpectNoSanitizerReport(const std::string& program, const std::string& err);

// The shipped levels, and a level file of the test's own.
std::string ShippedLevels();
std::string WriteFile(const std::string& path, const std::string& text);

// The shortest solution of level n of a level file, as script lines ("swipe up" ...).
std::vector<std::string> SolutionSwipes(const std::string& levelFile, int level);

}  // namespace tumblo::test
