/*
 * Runs one tumblo-levels command: RunLevelTool picks a handler by the first argument, and the
 * handler parses the rest, loads or checks a level file, writes its result to the given stream and
 * returns the exit status. Failures travel as two exception types, one for wrong usage and one for
 * bad data or output, which RunLevelTool turns into one line on the error stream and status 2 or
 * 1. Exceptions from the reading, drawing and generating code are therefore converted on the way
 * up. Handlers flush with Finish before returning a status, and a picture is written after the
 * text.
 */
#include "levels/LevelTool.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <ostream>

#include "core/GameLevelMgr.h"
#include "core/LevelText.h"
#include "levels/LevelCheck.h"
#include "levels/LevelDrawing.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelStats.h"
#include "levels/QualityReport.h"
#include "platform/Resources.h"
#include "solver/LevelValidator.h"
#include "solver/Moves.h"
#include "solver/SlideSearch.h"
#include "solver/SolutionBook.h"

namespace tumblo {
namespace {

// The defaults and option names are written out by hand here, so a change in GenerateOptionsOf or
// in the defaults of GenerateOptions has to be repeated in this text.
constexpr const char* kHelp =
    "tumblo-levels count FILE            the number of levels the catalogue loads from FILE\n"
    "tumblo-levels check FILE            validate and solve every level; exit 0 only if all are valid and solvable\n"
    "tumblo-levels solve FILE N          a shortest solution of level N: directions separated by spaces\n"
    "tumblo-levels show FILE N           the level drawn in text (add --png OUT for a picture)\n"
    "tumblo-levels generate [options]    write a new level text to standard output, progress on standard error\n"
    "tumblo-levels stats FILE [--png OUT] size, free tiles and shortest solution per level; OUT: a plot of the climb\n"
    "tumblo-levels solutions FILE        the solutions file of FILE's levels (as assets/Data/LevelSolutions.txt)\n"
    "tumblo-levels quality FILE [--png OUT] per level: dead-end share, traps, decision points, shortest solutions, the painting-first random player, wasted area, near-duplicates; OUT: a plot along the set\n"
    "\n"
    "check prints one line per level: \"N WxH free=F moves=M\" (F counts the cells that are not\n"
    "obstacles, the start included; M is the length of a shortest solution), \"N invalid: reason\"\n"
    "(also for a level the game would refuse or could not win: more than 10000 cells, a Moved (3)\n"
    "cell, nothing to paint, or the same level as an earlier one, rotated or mirrored) or\n"
    "\"N unsolvable\" (or \"N not solved: gave up after S states\" when the search is too big),\n"
    "then \"line L: reason\" for a line that does not load, then \"levels=N valid=V solvable=S\".\n"
    "count prints only the number; a line that stops loading is noted on standard error.\n"
    "A level file may hold at most 64 MB.\n"
    "\n"
    "show draws the top row first: '#' obstacle, 'S' start, '.' free, '+' free and painted from\n"
    "the start, '?' a type outside 0..3, ' ' a grid cell the level does not list.\n"
    "\n"
    "solutions writes one line a level, its shortest solution as letters U D L R, a TAB and the\n"
    "level's key (a 64-bit hash of its line); the game answers hints from it without a search.\n"
    "\n"
    "generate options:\n"
    "  --count N          levels to write (default 10)\n"
    "  --seed S           the same seed and options give the same levels (default: from the clock,\n"
    "                     written to standard error)\n"
    "  --min-size WxH     smallest grid (default 5x5, or --max-size where that is smaller)\n"
    "  --max-size WxH     largest grid (default 8x8, or --min-size where that is larger)\n"
    "  --min-moves M      shortest solutions of at least M swipes (default 1)\n"
    "  --max-moves M      and at most M swipes (default: no bound)\n"
    "  --candidates K     usable candidates compared for each level (default 4)\n"
    "  --max-states N     drop candidates whose search needs more states (default 200000)\n"
    "  --max-attempts A   give a level up after A attempts (default 16 per candidate, at least 64)\n"
    "  --avoid FILE       never repeat a level of FILE, even rotated or mirrored\n"
    "  --threads T        levels made at once (default: the cores this process may use); the\n"
    "                     output is the same\n"
    "targets of a usable level, measured as quality measures them (boards of up to 400 cells):\n"
    "  --min-traps T      at least T traps, and so a dead end (default 1; 0: neither needed)\n"
    "  --max-solutions K  at most K shortest solutions (default 3; 0: any number)\n"
    "  --max-two-stars P  the painting-first random player wins two stars at most P% of the time\n"
    "                     (default 20)\n"
    "  --max-wasted P     obstacles touching no tile cover at most P% of the board (default 10)\n"
    "  --max-mass N       and no more than N of them join edge-on into one solid mass (default 6)\n"
    "  --reshapes R       cells changed one at a time on each attempt's board, kept when the\n"
    "                     board comes nearer the targets or gets harder (default 12)\n"
    "  --max-walk-states N  drop boards with more reachable states (default 100000); this\n"
    "                     bounds every hint's search on the level too\n"
    "  --hardest-above D  the hardest level is harder than D (difficulty as quality prints\n"
    "                     it; default 0: no bound): the first level's attempts reshape at\n"
    "                     least 1000 times, on every core, until one is\n"
    "Each level is the one of K usable candidates with the highest difficulty (as quality\n"
    "computes it); with --max-moves, the one nearest its share of the climb from --min-moves to\n"
    "--max-moves. Levels come out easy to hard, every sixth one of the easiest sixth.\n"
    "A level that no attempt within its bound can make stops generate with exit status 1.\n";

// A command line that cannot be understood: RunLevelTool adds the usage text to the message and
// returns 2. It is a sibling of ToolError, not its base, so the order of the two catch clauses
// does not matter.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bad data on the command line or in a file, or output that cannot be written: one line,
// exit 1.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Succeeds when the whole text is one number: "12x" stops at the x, so ptr is short of end and the
// result is false, although out then already holds 12. Leading spaces and a plus sign are refused
// by from_chars, as is a value that does not fit T. Callers must ignore out after a false.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// Splits at the first x, so "7x9" gives 7 and 9, while "7x9x2" fails because "9x2" is not a
// number. The checks run left to right, so the range tests see sizes that have been parsed.
Vector2Int ParseSize(const std::string& option, const std::string& text) {
    const size_t x = text.find('x');
    Vector2Int size;
    if (x == std::string::npos || !ParseNumber(text.substr(0, x), size.x) || !ParseNumber(text.substr(x + 1), size.y) ||
        size.x < 1 || size.y < 1 || size.x > 64 || size.y > 64) {
        throw UsageError(option + " takes WxH with W and H in 1..64, not \"" + text + "\"");
    }
    return size;
}

// Everything the user asked for goes through here last: a full disk or a closed output
// is a failure, never a quiet exit 0.
void Finish(std::ostream& out, const std::string& target) {
    // Output longer than the stream's buffer may have failed already, leaving its reason.
    if (out) {
        // Cleared first, so that a reason found below comes from this flush and not from some
        // earlier call that left errno set.
        errno = 0;
        out.flush();
    }
    if (!out) {
        // Copied before the message is built, since the string work could change errno. A zero
        // means no reason is known, and the message then ends after the target.
        const int error = errno;
        throw ToolError("cannot write " + target + (error ? std::string(": ") + std::strerror(error) : std::string()));
    }
}

constexpr const char* kStdout = "standard output";

// Turns the reader's ResourceError into a ToolError, because RunLevelTool has no handler for the
// former and it would escape to the caller.
std::string ReadFile(const std::string& file) {
    try {
        return ReadLevelFile(file);
    } catch (const ResourceError& e) {
        throw ToolError(e.what());
    }
}

// A line that does not load is no exception here: the result carries the levels read before it
// together with errorLine and errorReason, and an errorLine of 0 means the text loaded to its end.
LevelTextResult LoadFile(const std::string& file) { return GameLevelMgr::ParseLevels(ReadFile(file)); }

CheckReport CheckFile(const std::string& file) {
    try {
        return CheckLevelFile(file);
    } catch (const ResourceError& e) {
        throw ToolError(e.what());
    }
}

// Finds a level by the number the user typed, counted from 1. The result refers into
// loaded.levels, so the caller has to keep `loaded` alive and unchanged while it uses the level;
// the handlers hold it in a local variable for that reason.
const Level& LevelNumber(const std::string& file, const LevelTextResult& loaded, const std::string& text) {
    int32_t n = 0;
    if (!ParseNumber(text, n)) throw UsageError("the level number must be a whole number, not \"" + text + "\"");
    const auto count = static_cast<int32_t>(loaded.levels.size());
    if (n < 1 || n > count) {
        std::string message = "level " + text + " does not exist: " + file + " has " + std::to_string(count) +
                              " level" + (count == 1 ? "" : "s");
        // The wanted level may exist in the file beyond the line that stopped the loading, so the
        // message says where and why the count ends.
        if (loaded.errorLine != 0) {
            message += " (loading stops at line " + std::to_string(loaded.errorLine) + ": " + loaded.errorReason + ")";
        }
        throw ToolError(message);
    }
    // The range test above makes the subtraction and the index valid: level 1 is element 0, and
    // level `count` is the last element.
    return loaded.levels[static_cast<size_t>(n) - 1];
}

// `count` includes the command word itself, which is args[0]: solve passes 3 and the message says
// it takes 2 arguments. args must not be empty, which RunLevelTool has checked before it calls a
// handler.
void Expect(const std::vector<std::string>& args, size_t count) {
    if (args.size() != count) throw UsageError("\"" + args[0] + "\" takes " + std::to_string(count - 1) + " argument" + (count == 2 ? "" : "s"));
}

// The positional arguments, and the value of --png when given.
std::vector<std::string> SplitPng(const std::vector<std::string>& args, std::string& png) {
    // The command word stays at index 0, so Expect can be used on the result just as on the raw
    // arguments. --png may stand anywhere after it; when it is repeated the last name wins, and
    // without it png keeps the caller's value.
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--png") {
            if (i + 1 >= args.size()) throw UsageError("--png needs a file name");
            // Stepping i here consumes the file name, so it does not end up among the positional
            // arguments.
            png = args[++i];
        } else {
            positional.push_back(args[i]);
        }
    }
    return positional;
}

// Returns 0 even when loading stopped early, because the number of levels that do load is the
// answer asked for; check is the command whose status reflects the state of the file.
int Count(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Expect(args, 2);
    const LevelTextResult loaded = LoadFile(args[1]);
    out << loaded.levels.size() << '\n';
    Finish(out, kStdout);
    // Only the number goes to standard output; why it is short is worth a note.
    if (loaded.errorLine != 0) err << args[1] << ":" << loaded.errorLine << ": " << loaded.errorReason << "; loading stops there\n";
    return 0;
}

int Check(const std::vector<std::string>& args, std::ostream& out) {
    Expect(args, 2);
    const CheckReport report = CheckFile(args[1]);
    for (const std::string& line : report.lines) out << line << '\n';
    Finish(out, kStdout);
    // The report is printed in full before the status is chosen, so a failing file still shows the
    // verdict of each level.
    return report.Passed() ? 0 : 1;
}

int Solve(const std::vector<std::string>& args, std::ostream& out) {
    Expect(args, 3);
    const LevelTextResult loaded = LoadFile(args[1]);
    const Level& level = LevelNumber(args[1], loaded, args[2]);
    // The search comes after this test, so SolveLevel is given a level whose cells are known to
    // match its grid.
    if (auto problem = FindLevelProblem(level)) throw ToolError("level " + args[2] + " is invalid: " + *problem);
    const SolveResult result = SolveLevel(level);
    switch (result.status) {
        case SolveStatus::Solved: out << MovesText(result.moves) << '\n'; break;
        case SolveStatus::DeadEnd: out << "unsolvable\n"; break;
        // A search that gave up proves nothing about the level, so it is reported as an error and
        // standard output stays empty, unlike a dead end, which is a real answer printed as
        // "unsolvable". Both end with status 1.
        case SolveStatus::GaveUp: throw ToolError("level " + args[2] + " not solved: " + result.reason);
    }
    Finish(out, kStdout);
    return result.status == SolveStatus::Solved ? 0 : 1;
}

// Draws the level without validating it first, so that a level with a wrong cell type or a gap in
// its grid can still be looked at.
int Show(const std::vector<std::string>& args, std::ostream& out) {
    std::string png;
    const std::vector<std::string> positional = SplitPng(args, png);
    Expect(positional, 3);
    const LevelTextResult loaded = LoadFile(positional[1]);
    const Level& level = LevelNumber(positional[1], loaded, positional[2]);
    try {
        out << DrawLevelText(level);
        Finish(out, kStdout);
        // The text has been flushed by now, so a picture that cannot be written gives status 1 but
        // leaves the drawing on standard output.
        if (!png.empty()) WriteLevelPng(level, png);
    } catch (const DrawingError& e) {
        throw ToolError(e.what());
    }
    return 0;
}

int Stats(const std::vector<std::string>& args, std::ostream& out) {
    std::string png;
    const std::vector<std::string> positional = SplitPng(args, png);
    Expect(positional, 2);
    const CheckReport report = CheckFile(positional[1]);
    for (const std::string& line : StatsLines(report)) out << line << '\n';
    Finish(out, kStdout);
    // The plot is made whether or not the report passed; levels that fail show up in the exit
    // status below and not as a missing file.
    if (!png.empty()) {
        try {
            WriteStatsPng(report, png);
        } catch (const DrawingError& e) {
            throw ToolError(e.what());
        }
    }
    return report.Passed() ? 0 : 1;
}

// Follows the same order as Stats: measure, print, flush, then plot. A ResourceError can come from
// the measuring step and a DrawingError from the plot, and each is converted where it arises.
int Quality(const std::vector<std::string>& args, std::ostream& out) {
    std::string png;
    const std::vector<std::string> positional = SplitPng(args, png);
    Expect(positional, 2);
    QualityReport report;
    try {
        report = MeasureLevelFile(positional[1]);
    } catch (const ResourceError& e) {
        throw ToolError(e.what());
    }
    for (const std::string& line : report.lines) out << line << '\n';
    Finish(out, kStdout);
    if (!png.empty()) {
        try {
            WriteQualityPng(report, png);
        } catch (const DrawingError& e) {
            throw ToolError(e.what());
        }
    }
    return report.Passed() ? 0 : 1;
}

int Solutions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Expect(args, 2);
    const CheckReport report = CheckFile(args[1]);
    out << "# Shortest solutions made by tumblo-levels solutions: swipes (U D L R), TAB, the level's key.\n";
    // Counts the levels without a solution. The first one is explained on standard error and the
    // others are just counted: with three missing, the output is one verdict line and then "3
    // levels left out in all", while a single one gets its verdict line alone.
    int32_t missing = 0;
    for (size_t i = 0; i < report.levels.size(); ++i) {
        const LevelVerdict& v = report.verdicts[i];
        if (v.valid && v.status == SolveStatus::Solved) {
            out << SolutionLine(report.levels[i], v.moves) << '\n';
        } else if (missing++ == 0) {
            err << "tumblo-levels: " << VerdictLine(static_cast<int32_t>(i + 1), report.levels[i], v) << " (left out)\n";
        }
    }
    Finish(out, kStdout);
    if (missing > 1) err << "tumblo-levels: " << missing << " levels left out in all\n";
    // Status 0 needs a solution for each loaded level and a file that loaded to its end; otherwise
    // the lines already written cover just part of the set.
    return missing == 0 && report.errorLine == 0 ? 0 : 1;
}

// The options of generate; a bound that is not given follows the one that is.
GenerateOptions GenerateOptionsOf(const std::vector<std::string>& args, bool& seeded) {
    // Starts from the defaults and overwrites what the command line names. A repeated option
    // replaces its earlier value, and `seeded` is set to true when --seed is met but otherwise
    // left as the caller set it.
    GenerateOptions options;
    bool minGiven = false, maxGiven = false;
    // Arguments are read in pairs from index 1, past the command word; the second step of i is
    // taken where the value is read.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        // The last argument has nothing after it. Something like "--count" is then told that it
        // needs a value, while a stray word without the dashes is called an unknown argument.
        if (i + 1 >= args.size()) throw UsageError(option.rfind("--", 0) == 0 ? option + " needs a value" : "unknown argument \"" + option + "\"");
        const std::string& value = args[++i];
        // Parses the current value with both bounds included. It captures option and value by
        // reference, so it must be used within this pass of the loop, and its message names the
        // option being read.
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
        } else if (option == "--min-size") options.minSize = ParseSize(option, value), minGiven = true;
        else if (option == "--max-size") options.maxSize = ParseSize(option, value), maxGiven = true;
        else if (option == "--min-moves") options.minMoves = number(1, 10000);
        else if (option == "--max-moves") options.maxMoves = number(1, 10000);
        else if (option == "--candidates") options.candidates = number(1, 10000);
        else if (option == "--max-states") {
            options.maxSearchStates = static_cast<size_t>(number(1000, 100'000'000));
            // Room for that many states of a 12x12 board; the default keeps 15 cores
            // within 200 MB.
            options.maxSearchBytes = std::max(options.maxSearchBytes, options.maxSearchStates * 64);
        }
        else if (option == "--max-attempts") options.maxAttempts = number(1, 10'000'000);
        else if (option == "--min-traps") options.minTraps = number(0, 1000);
        else if (option == "--max-solutions") options.maxSolutions = number(0, 1000);
        else if (option == "--max-two-stars") options.maxTwoStars = number(0, 100) / 100.0;
        else if (option == "--max-wasted") options.maxWasted = number(0, 100) / 100.0;
        else if (option == "--max-mass") options.maxMass = number(0, 10000);
        else if (option == "--reshapes") options.reshapes = number(0, 10000);
        else if (option == "--hardest-above") {
            // The range is written as a negated "inside" test so that a NaN, which from_chars
            // accepts as text and which compares false with everything, is refused as well.
            if (!ParseNumber(value, options.hardestAbove) || !(options.hardestAbove >= 0.0 && options.hardestAbove <= 1e6)) {
                throw UsageError("--hardest-above takes a difficulty in 0..1000000, not \"" + value + "\"");
            }
        }
        else if (option == "--max-walk-states") options.maxWalkStates = static_cast<size_t>(number(1000, 100'000'000));
        else if (option == "--threads") options.threads = number(1, 256);
        else if (option == "--avoid") options.avoid = LoadFile(value).levels;
        else throw UsageError("unknown option \"" + option + "\"");
    }
    // The bound that was not given moves just far enough, each side on its own: with the default
    // largest grid of 8x8, --min-size 10x6 alone makes it 10x8. In the other branch --max-size 4x9
    // lowers a smallest grid of 5x5 to 4x5.
    if (minGiven && !maxGiven) {
        options.maxSize = {std::max(options.maxSize.x, options.minSize.x), std::max(options.maxSize.y, options.minSize.y)};
    } else if (maxGiven && !minGiven) {
        options.minSize = {std::min(options.minSize.x, options.maxSize.x), std::min(options.minSize.y, options.maxSize.y)};
    }
    // After the adjustment above a single given bound cannot fail here, so this catches two given
    // sizes that contradict each other on either side.
    if (options.maxSize.x < options.minSize.x || options.maxSize.y < options.minSize.y) {
        throw UsageError("--max-size is below --min-size");
    }
    // A maxMoves of 0 stands for no upper bound and must not be compared with minMoves.
    if (options.maxMoves > 0 && options.maxMoves < options.minMoves) throw UsageError("--max-moves is below --min-moves");
    return options;
}

// A progress bar on standard error, redrawn in place at most a few times a second.
class ProgressBar {
public:
    explicit ProgressBar(std::ostream& err) : err_(err) {}

    void Show(const GenerateProgress& p) {
        const auto now = std::chrono::steady_clock::now();
        const bool last = p.done == p.count;
        // Reports about a single level (level above 0) and the final one are drawn at once; the
        // remaining ones are dropped when they come within 100 ms of the last drawing.
        if (!last && p.level == 0 && now - shown_ < std::chrono::milliseconds(100)) return;
        shown_ = now;
        constexpr int32_t kBar = 30;
        // Integer division rounds down, so the bar is full at the very end and not before: 7 of 20
        // levels give 210 / 20 = 10 marks. --count is at least 1, which keeps the divisor from
        // being zero, and at most 100000, so the product fits 32 bits.
        const int32_t filled = p.done * kBar / p.count;
        std::string line = "generate [" + std::string(static_cast<size_t>(filled), '#') +
                           std::string(static_cast<size_t>(kBar - filled), '.') + "] " + std::to_string(p.done) + "/" +
                           std::to_string(p.count);
        if (p.level > 0) {
            line += "  level " + std::to_string(p.level) + ": " + std::to_string(p.attempts) + "/" +
                    std::to_string(p.maxAttempts) + " attempts, " + std::to_string(p.usable) + " usable, " +
                    std::to_string(p.states) + " states";
        }
        const size_t width = line.size();
        // A carriage return moves the cursor without erasing, so a shorter line is padded with
        // spaces to cover the old one: 50 characters after 80 get 30 spaces. width_ keeps the
        // length without padding, or the lines would stay wide for good.
        if (line.size() < width_) line += std::string(width_ - line.size(), ' ');
        width_ = width;
        err_ << '\r' << line << std::flush;
        if (last) err_ << '\n';
    }

    // For a run that stops early: it leaves the bar's line so that the error message starts on its
    // own. With nothing drawn, width_ is 0 and no empty line appears.
    void End() {
        if (width_ > 0) err_ << '\n';
    }

private:
    std::ostream& err_;
    std::chrono::steady_clock::time_point shown_{};
    size_t width_ = 0;
};

int Generate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool seeded = false;
    GenerateOptions options = GenerateOptionsOf(args, seeded);
    if (!seeded) {
        // The seed goes to the error stream before the work starts, so it is known even for a run
        // that fails, and the level text on standard output stays free of it.
        options.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        err << "seed " << options.seed << '\n';
    }
    ProgressBar bar(err);
    std::vector<GeneratedLevel> levels;
    try {
        // The levels come back as one complete vector, so nothing reaches standard output unless
        // the whole set was made.
        levels = GenerateLevels(options, [&](const GenerateProgress& p) { bar.Show(p); });
    } catch (const GenerateError& e) {
        bar.End();
        throw ToolError(e.what());
    }
    for (const GeneratedLevel& g : levels) out << LevelLine(g.level) << '\n';
    Finish(out, kStdout);
    return 0;
}

}  // namespace

std::string LevelToolUsage() {
    return "usage: tumblo-levels count FILE | check FILE | solve FILE N | show FILE N [--png OUT] | "
           "generate [--count N] [--seed S] [--min-size WxH] [--max-size WxH] | stats FILE [--png OUT] | "
           "solutions FILE | quality FILE [--png OUT] (--help for more)";
}

// Catches the two error types of this tool and lets others, such as running out of memory, pass to
// the caller. Each handler is called inside the try block, so new commands get the same messages
// and statuses.
int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        // Has to come before args[0] is read, here and in Expect.
        if (args.empty()) throw UsageError("no command given");
        const std::string& command = args[0];
        // Help that was asked for goes to standard output with status 0, while the short usage
        // text after a mistake goes to the error stream with status 2.
        if (command == "--help" || command == "-h" || command == "help") {
            out << kHelp;
            Finish(out, kStdout);
            return 0;
        }
        if (command == "count") return Count(args, out, err);
        if (command == "check") return Check(args, out);
        if (command == "solve") return Solve(args, out);
        if (command == "show") return Show(args, out);
        if (command == "generate") return Generate(args, out, err);
        if (command == "stats") return Stats(args, out);
        if (command == "solutions") return Solutions(args, out, err);
        if (command == "quality") return Quality(args, out);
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
