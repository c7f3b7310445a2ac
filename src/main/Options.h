#pragma once
// The command line of tumblo3d (see docs: the automation contract).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Device.h"

namespace tumblo {

enum class RunMode { Window, Headless, Offscreen, Web };

struct DriverOptions {
    std::string dataDir;                 // empty: the default (see ResolveDataDir)
    std::string defaultDataDir;          // the host's own default (the page's); empty: the XDG rule
    std::string levelsFile;              // empty: the shipped level set
    std::optional<uint64_t> seed;
    std::optional<LocalDateTime> now;
    std::optional<int> screenWidth;
    std::optional<int> screenHeight;
    bool designer = false;
    bool javaBridge = false;
    RunMode mode = RunMode::Window;
    std::optional<std::string> script;   // "-" is standard input
    bool help = false;
};

// False with a one-line message for a bad command line.
bool ParseOptions(int argc, const char* const* argv, DriverOptions& options, std::string& error);

const char* UsageText();

// The data folder the options name, or the default one: $XDG_DATA_HOME/tumblo3d, else
// $HOME/.local/share/tumblo3d, each only when it is an absolute path. With a level file
// (--levels) and no --data-dir, a folder of that file's own inside the default, named by
// the hash of its text (`levelsText`), so that trying a level file never touches the
// player's progress. False with a one-line reason when there is none (no usable HOME and
// no --data-dir).
bool ResolveDataDir(const DriverOptions& options, std::string& dir, std::string& error,
                    const std::string& levelsText = "");

// The name of a level file's own data folder: FNV-1a (64 bits) of its text, 16 hex digits.
std::string LevelsDataFolderName(const std::string& levelsText);

}  // namespace tumblo
