/*
 * Turns the command line into DriverOptions and works out which folder holds the player's data.
 * ParseOptions walks the arguments once and fills the options; ResolveDataDir then picks a folder
 * from those options, the host's own default or the environment. Both report failure as false with
 * one line in `error`, and nothing here prints, exits or creates a folder.
 */
#include "main/Options.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "core/Fnv1a.h"

namespace tumblo {
namespace {

// The whole text must be digits: from_chars takes no blanks and, for an unsigned type, no sign.
// The end check turns down a tail, so "12x" fails though `out` already holds 12; a number past 64
// bits fails through `ec`.
bool ParseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first 'x': "1080x1920" gives 1080 and 1920, while "1080x" fails on the empty half
// and "1x2x3" on the "2x3" left over. `w` and `h` are written only on success.
bool ParseScreen(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    uint64_t a = 0, b = 0;
    if (!ParseUnsigned(text.substr(0, x), a) || !ParseUnsigned(text.substr(x + 1), b)) return false;
    // A phone-sized range; anything else is a typo rather than a screen.
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// Declared early because ResolveDataDir calls it above its definition; the unnamed namespace
// blocks of one source file are the same namespace.
bool ResolveDefaultDataDir(const DriverOptions& options, std::string& dir, std::string& error);

}  // namespace

const char* UsageText() {
    return "usage: tumblo3d [--data-dir DIR] [--levels FILE] [--seed N] [--now YYYY-MM-DDTHH:MM:SS]\n"
           "                [--screen WxH] [--designer] [--java-bridge] [--headless | --offscreen]\n"
           "                [--script FILE|-]\n"
           "\n"
           "  --data-dir DIR   the data folder (progress, settings, reminders, recorded levels, log);\n"
           "                   default $XDG_DATA_HOME/tumblo3d, else ~/.local/share/tumblo3d; with\n"
           "                   --levels FILE and no --data-dir, a folder of that file's own inside it,\n"
           "                   named by the hash of the file's text: the player's own is never touched\n"
           "  --levels FILE    play the levels of FILE instead of the shipped ones\n";
}

// A repeated option overwrites the earlier value, and options set before a bad argument stay set,
// so use `options` only when this returns true. --help just sets a flag: the arguments after it
// are still parsed and can still fail.
bool ParseOptions(int argc, const char* const* argv, DriverOptions& options, std::string& error) {
    bool modeSet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the value and moves `i` past it, whatever it looks like: in
        // "--seed --now" the seed's value is "--now", which then fails as a number.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--data-dir") {
            if (!value(v)) return false;
            if (v.empty()) { error = "--data-dir needs a folder"; return false; }
            options.dataDir = v;
        } else if (arg == "--levels") {
            if (!value(v)) return false;
            if (v.empty()) { error = "--levels needs a file"; return false; }
            options.levelsFile = v;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            uint64_t seed = 0;
            if (!ParseUnsigned(v, seed)) { error = "--seed takes a whole number, not \"" + v + "\""; return false; }
            options.seed = seed;
        } else if (arg == "--now") {
            if (!value(v)) return false;
            LocalDateTime t;
            if (!LocalDateTime::Parse(v, t)) {
                error = "--now takes YYYY-MM-DDTHH:MM:SS, not \"" + v + "\"";
                return false;
            }
            // The calendar's years: the daily level and the login day have no year 0.
            if (t.year < 1) {
                error = "--now takes a year from 1 to 9999, not \"" + v + "\"";
                return false;
            }
            options.now = t;
        } else if (arg == "--screen") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            if (!ParseScreen(v, w, h)) { error = "--screen takes WxH in pixels, not \"" + v + "\""; return false; }
            options.screenWidth = w;
            options.screenHeight = h;
        } else if (arg == "--designer") {
            options.designer = true;
        } else if (arg == "--java-bridge") {
            options.javaBridge = true;
        } else if (arg == "--headless" || arg == "--offscreen") {
            const RunMode mode = arg == "--headless" ? RunMode::Headless : RunMode::Offscreen;
            // `modeSet` marks a mode that came from the command line, so one already in `options`
            // is replaced without a clash. The same flag twice is accepted.
            if (modeSet && options.mode != mode) { error = "--headless and --offscreen exclude each other"; return false; }
            options.mode = mode;
            modeSet = true;
        } else if (arg == "--script") {
            if (!value(v)) return false;
            if (v.empty()) { error = "--script needs a file or -"; return false; }
            options.script = v;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

std::string LevelsDataFolderName(const std::string& levelsText) { return Hex64(Fnv1a64(levelsText)); }

// An explicit --data-dir is used as given, even with --levels. Otherwise `levelsText` must be the
// level file's text, as the subfolder is named from it: an edited file gets another folder, and a
// copy under another name shares the same one.
bool ResolveDataDir(const DriverOptions& options, std::string& dir, std::string& error,
                    const std::string& levelsText) {
    if (!options.dataDir.empty()) {
        dir = options.dataDir;
        return true;
    }
    if (!ResolveDefaultDataDir(options, dir, error)) return false;
    if (!options.levelsFile.empty()) dir += "/" + LevelsDataFolderName(levelsText);
    return true;
}

namespace {

bool ResolveDefaultDataDir(const DriverOptions& options, std::string& dir, std::string& error) {
    // A default supplied by the host comes before the environment and is not checked for being
    // absolute.
    if (!options.defaultDataDir.empty()) {
        dir = options.defaultDataDir;
        return true;
    }
    // The XDG rule: a relative XDG_DATA_HOME is not a place, so it is ignored, and so is a
    // relative HOME: either would put the player's data wherever the game was started from.
    auto absolute = [](const char* value) { return value && value[0] == '/'; };
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (absolute(xdg)) {
        dir = std::string(xdg) + "/tumblo3d";
        return true;
    }
    const char* home = std::getenv("HOME");
    if (absolute(home)) {
        dir = std::string(home) + "/.local/share/tumblo3d";
        return true;
    }
    // An empty variable is reported as not set, a relative one as not an absolute path.
    error = std::string("no data folder: HOME is ") + (home && *home ? "not an absolute path" : "not set") +
            " and XDG_DATA_HOME is " + (xdg && *xdg ? "not an absolute path" : "not set") + "; give --data-dir DIR";
    return false;
}

}  // namespace
}  // namespace tumblo
