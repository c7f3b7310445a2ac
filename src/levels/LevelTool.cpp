#include "levels/LevelTool.h"

#include <charconv>
#include <chrono>
#include <ostream>

#include "core/GameLevelMgr.h"
#include "levels/LevelCheck.h"
#include "levels/LevelDrawing.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelSolver.h"
#include "levels/LevelText.h"
#include "levels/LevelValidator.h"
#include "platform/Resources.h"

namespace tumblo {
namespace {

constexpr const char* kHelp =
    "tumblo-levels count FILE            the number of levels the catalogue loads from FILE\n"
    "tumblo-levels check FILE            validate and solve every level; exit 0 only if all are valid and solvable\n"
    "tumblo-levels solve FILE N          a shortest solution of level N: directions separated by spaces\n"
    "tumblo-levels show FILE N           the level drawn in text (add --png OUT for a picture)\n"
    "tumblo-levels generate [options]    write a new level text to standard output, progress on standard error\n"
    "\n"
    "check prints one line per level: \"N WxH free=F moves=M\" (F counts the cells that are not\n"
    "obstacles, the start included; M is the length of a shortest solution), \"N invalid: reason\" or\n"
    "\"N unsolvable\" (or \"N not solved: gave up after S states\" when the search is too big),\n"
    "then \"line L: reason\" for a line that does not load, then \"levels=N valid=V solvable=S\".\n"
    "count prints only the number; a line that stops loading is noted on standard error.\n"
    "\n"
    "show draws the top row first: '#' obstacle, 'S' start, '.' free, '+' free and painted from\n"
    "the start, '?' a type outside 0..3, ' ' a grid cell the level does not list.\n"
    "\n"
    "generate options:\n"
    "  --count N          levels to write (default 10)\n"
    "  --seed S           the same seed and options give the same levels (default: from the clock,\n"
    "                     written to standard error)\n"
    "  --min-size WxH     smallest grid (default 5x5)\n"
    "  --max-size WxH     largest grid (default 8x8)\n"
    "  --min-moves M      shortest solutions of at least M swipes (default 1)\n"
    "  --max-moves M      and at most M swipes (default: no bound)\n"
    "  --candidates K     solved candidates compared for each level (default 32)\n"
    "  --max-states N     drop candidates whose search needs more states (default 1000000)\n"
    "  --avoid FILE       never repeat a level of FILE, even rotated or mirrored\n"
    "Without --max-moves each level is the one of K candidates whose shortest solution is longest\n"
    "for its free cells; with it, the levels climb evenly from --min-moves to --max-moves.\n"
    "Levels come out ordered by shortest solution length, then by number of free cells.\n";

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bad data on the command line or in a file: one line, exit 1.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

Vector2Int ParseSize(const std::string& option, const std::string& text) {
    const size_t x = text.find('x');
    Vector2Int size;
    if (x == std::string::npos || !ParseNumber(text.substr(0, x), size.x) || !ParseNumber(text.substr(x + 1), size.y) ||
        size.x < 1 || size.y < 1 || size.x > 64 || size.y > 64) {
        throw UsageError(option + " takes WxH with W and H in 1..64, not \"" + text + "\"");
    }
    return size;
}

LevelTextResult LoadFile(const std::string& file) {
    try {
        return GameLevelMgr::ParseLevels(ReadLevelText(file));
    } catch (const ResourceError& e) {
        throw ToolError(e.what());
    }
}

const Level& LevelNumber(const std::string& file, const LevelTextResult& loaded, const std::string& text) {
    int32_t n = 0;
    if (!ParseNumber(text, n)) throw UsageError("the level number must be a whole number, not \"" + text + "\"");
    const auto count = static_cast<int32_t>(loaded.levels.size());
    if (n < 1 || n > count) {
        std::string message = "level " + text + " does not exist: " + file + " has " + std::to_string(count) +
                              " level" + (count == 1 ? "" : "s");
        if (loaded.errorLine != 0) {
            message += " (loading stops at line " + std::to_string(loaded.errorLine) + ": " + loaded.errorReason + ")";
        }
        throw ToolError(message);
    }
    return loaded.levels[static_cast<size_t>(n) - 1];
}

void Expect(const std::vector<std::string>& args, size_t count) {
    if (args.size() != count) throw UsageError("\"" + args[0] + "\" takes " + std::to_string(count - 1) + " argument" + (count == 2 ? "" : "s"));
}

int Count(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Expect(args, 2);
    const LevelTextResult loaded = LoadFile(args[1]);
    out << loaded.levels.size() << '\n';
    // Only the number goes to standard output; why it is short is worth a note.
    if (loaded.errorLine != 0) err << args[1] << ":" << loaded.errorLine << ": " << loaded.errorReason << "; loading stops there\n";
    return 0;
}

int Check(const std::vector<std::string>& args, std::ostream& out) {
    Expect(args, 2);
    CheckReport report;
    try {
        report = CheckLevelFile(args[1]);
    } catch (const ResourceError& e) {
        throw ToolError(e.what());
    }
    for (const std::string& line : report.lines) out << line << '\n';
    return report.Passed() ? 0 : 1;
}

int Solve(const std::vector<std::string>& args, std::ostream& out) {
    Expect(args, 3);
    const LevelTextResult loaded = LoadFile(args[1]);
    const Level& level = LevelNumber(args[1], loaded, args[2]);
    if (auto problem = FindLevelProblem(level)) throw ToolError("level " + args[2] + " is invalid: " + *problem);
    const SolveResult result = SolveLevel(level);
    switch (result.status) {
        case SolveStatus::Solved: out << MovesText(result.moves) << '\n'; return 0;
        case SolveStatus::Unsolvable: out << "unsolvable\n"; return 1;
        case SolveStatus::GaveUp: throw ToolError("level " + args[2] + " not solved: " + result.reason);
    }
    return 1;
}

int Show(const std::vector<std::string>& args, std::ostream& out) {
    std::vector<std::string> positional;
    std::string png;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--png") {
            if (i + 1 >= args.size()) throw UsageError("--png needs a file name");
            png = args[++i];
        } else {
            positional.push_back(args[i]);
        }
    }
    Expect(positional, 3);
    const LevelTextResult loaded = LoadFile(positional[1]);
    const Level& level = LevelNumber(positional[1], loaded, positional[2]);
    try {
        out << DrawLevelText(level);
        if (!png.empty()) WriteLevelPng(level, png);
    } catch (const DrawingError& e) {
        throw ToolError(e.what());
    }
    return 0;
}

int Generate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    GenerateOptions options;
    bool seeded = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (i + 1 >= args.size()) throw UsageError(option.rfind("--", 0) == 0 ? option + " needs a value" : "unknown argument \"" + option + "\"");
        const std::string& value = args[++i];
        const auto number = [&](int32_t lo, int32_t hi) {
            int32_t v = 0;
            if (!ParseNumber(value, v) || v < lo || v > hi) {
                throw UsageError(option + " takes a number in " + std::to_string(lo) + ".." + std::to_string(hi) + ", not \"" + value + "\"");
            }
            return v;
        };
        if (option == "--count") options.count = number(1, 100000);
        else if (option == "--seed") {
            if (!ParseNumber(value, options.seed)) throw UsageError("--seed takes a whole number, not \"" + value + "\"");
            seeded = true;
        } else if (option == "--min-size") options.minSize = ParseSize(option, value);
        else if (option == "--max-size") options.maxSize = ParseSize(option, value);
        else if (option == "--min-moves") options.minMoves = number(1, 10000);
        else if (option == "--max-moves") options.maxMoves = number(1, 10000);
        else if (option == "--candidates") options.candidates = number(1, 10000);
        else if (option == "--max-states") options.maxSearchStates = static_cast<size_t>(number(1000, 100'000'000));
        else if (option == "--avoid") {
            LevelTextResult avoided = LoadFile(value);
            options.avoid = std::move(avoided.levels);
        } else throw UsageError("unknown option \"" + option + "\"");
    }
    if (options.maxSize.x < options.minSize.x || options.maxSize.y < options.minSize.y) {
        throw UsageError("--max-size is below --min-size");
    }
    if (options.maxMoves > 0 && options.maxMoves < options.minMoves) throw UsageError("--max-moves is below --min-moves");
    if (!seeded) {
        options.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        err << "seed " << options.seed << '\n';
    }

    constexpr int32_t kBar = 30;
    const auto progress = [&](int32_t done, int32_t total) {
        const int32_t filled = done * kBar / total;
        err << "\rgenerate [" << std::string(static_cast<size_t>(filled), '#')
            << std::string(static_cast<size_t>(kBar - filled), '.') << "] " << done << '/' << total << std::flush;
        if (done == total) err << '\n';
    };
    std::vector<GeneratedLevel> levels;
    try {
        levels = GenerateLevels(options, progress);
    } catch (const GenerateError& e) {
        err << '\n';
        throw ToolError(e.what());
    }
    for (const GeneratedLevel& g : levels) out << LevelLine(g.level) << '\n';
    out.flush();
    return 0;
}

}  // namespace

std::string LevelToolUsage() {
    return "usage: tumblo-levels count FILE | check FILE | solve FILE N | show FILE N [--png OUT] | "
           "generate [--count N] [--seed S] [--min-size WxH] [--max-size WxH] (--help for more)";
}

int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        if (args.empty()) throw UsageError("no command given");
        const std::string& command = args[0];
        if (command == "--help" || command == "-h" || command == "help") {
            out << kHelp;
            return 0;
        }
        if (command == "count") return Count(args, out, err);
        if (command == "check") return Check(args, out);
        if (command == "solve") return Solve(args, out);
        if (command == "show") return Show(args, out);
        if (command == "generate") return Generate(args, out, err);
        throw UsageError("unknown command \"" + command + "\"");
    } catch (const UsageError& e) {
        err << "tumblo-levels: " << e.what() << "; " << LevelToolUsage() << '\n';
        return 2;
    } catch (const ToolError& e) {
        err << "tumblo-levels: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace tumblo
