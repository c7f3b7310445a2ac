#include "main/Script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace tumblo {
namespace {

std::vector<std::string> WordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool ParseNumber(const std::string& text, double& out) {
#if defined(__EMSCRIPTEN__)
    // Emscripten's C++ library has no floating-point from_chars. strtod takes forms that
    // from_chars refuses (leading blanks or '+', hexadecimal, "inf"): those are refused
    // first, so that a script means the same in the browser as on the desktop.
    if (text.empty() || text.front() == '+' || text.find_first_not_of("0123456789.eE+-") != std::string::npos) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
#else
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
#endif
}

bool ParseCount(const std::string& text, long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool Arity(const std::vector<std::string>& w, size_t n, std::string& error) {
    if (w.size() == n) return true;
    error = "\"" + w[0] + "\" takes " + std::to_string(n - 1) + " argument" + (n == 2 ? "" : "s");
    return false;
}

// Long runs are real work for a machine, not typos; a day of frames is the bound.
constexpr double kMaxSeconds = 24.0 * 3600.0;
constexpr long kMaxFrames = 50L * 86400L;

using Words = std::vector<std::string>;

bool ParseWait(const Words& w, const std::string&, ScriptCommand& c, std::string& error) {
    if (!Arity(w, 2, error)) return false;
    if (!ParseNumber(w[1], c.seconds) || c.seconds < 0 || c.seconds > kMaxSeconds) {
        error = "wait takes seconds from 0 to 86400, not \"" + w[1] + "\"";
        return false;
    }
    return true;
}

bool ParseFrames(const Words& w, const std::string&, ScriptCommand& c, std::string& error) {
    if (!Arity(w, 2, error)) return false;
    if (!ParseCount(w[1], c.frames) || c.frames < 0 || c.frames > kMaxFrames) {
        error = "frames takes a whole number from 0 to 4320000, not \"" + w[1] + "\"";
        return false;
    }
    return true;
}

bool ParseSwipe(const Words& w, const std::string&, ScriptCommand& c, std::string& error) {
    if (!Arity(w, 2, error)) return false;
    if (const std::optional<FingerDir> dir = ParseFingerDir(w[1])) {
        c.direction = *dir;
        return true;
    }
    error = "swipe takes up, down, left or right, not \"" + w[1] + "\"";
    return false;
}

bool ParseTap(const Words& w, const std::string&, ScriptCommand& c, std::string& error) {
    if (!Arity(w, 2, error)) return false;
    c.argument = w[1];
    return true;
}

bool ParseTouch(const Words& w, const std::string&, ScriptCommand& c, std::string& error) {
    if (w.size() < 2) {
        error = "touch takes down X Y, move X Y or up";
        return false;
    }
    if (w[1] == "up") {
        c.kind = ScriptCommand::Kind::TouchUp;
        return Arity(w, 2, error);
    }
    if (w[1] != "down" && w[1] != "move") {
        error = "touch takes down X Y, move X Y or up, not \"" + w[1] + "\"";
        return false;
    }
    if (w.size() != 4) {
        error = "touch " + w[1] + " takes X Y";
        return false;
    }
    double x = 0, y = 0;
    if (!ParseNumber(w[2], x) || !ParseNumber(w[3], y)) {
        error = "touch " + w[1] + " takes pixel coordinates, not \"" + w[2] + " " + w[3] + "\"";
        return false;
    }
    c.kind = w[1] == "down" ? ScriptCommand::Kind::TouchDown : ScriptCommand::Kind::TouchMove;
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
    return true;
}

// A wheel turns a few lines a notch; a hundred thousand is no step but a typo.
constexpr double kMaxWheelLines = 100000.0;

bool ParseWheel(const Words& w, const std::string&, ScriptCommand& c, std::string& error) {
    if (!Arity(w, 2, error)) return false;
    double lines = 0;
    if (!ParseNumber(w[1], lines) || std::fabs(lines) > kMaxWheelLines) {
        error = "wheel takes lines from -100000 to 100000 (positive down), not \"" + w[1] + "\"";
        return false;
    }
    c.lines = static_cast<float>(lines);
    return true;
}

bool ParseKey(const Words& w, const std::string&, ScriptCommand& c, std::string& error) {
    struct Name {
        const char* word;
        Key key;
    };
    // Ctrl+Z is Z as the hosts deliver it: the game hears the key, not the modifier.
    static constexpr Name kKeys[] = {{"Escape", Key::Escape}, {"Back", Key::Back},           {"Left", Key::LeftArrow},
                                     {"Right", Key::RightArrow}, {"Up", Key::UpArrow},       {"Down", Key::DownArrow},
                                     {"Z", Key::Z},             {"Ctrl+Z", Key::Z},          {"Backspace", Key::Backspace}};
    if (!Arity(w, 2, error)) return false;
    for (const Name& k : kKeys) {
        if (w[1] == k.word) {
            c.key = k.key;
            return true;
        }
    }
    error = "key takes Escape, Back, Left, Right, Up, Down, Z, Ctrl+Z or Backspace, not \"" + w[1] + "\"";
    return false;
}

// The file name is the rest of the line, so paths with spaces work.
bool ParseScreenshot(const Words&, const std::string& line, ScriptCommand& c, std::string& error) {
    const auto start = line.find_first_not_of(" \t", line.find("screenshot") + 10);
    if (start == std::string::npos) {
        error = "screenshot takes a file name";
        return false;
    }
    c.argument = line.substr(start);
    while (!c.argument.empty() && (c.argument.back() == ' ' || c.argument.back() == '\t')) c.argument.pop_back();
    return true;
}

bool ParseNoArguments(const Words& w, const std::string&, ScriptCommand&, std::string& error) {
    return Arity(w, 1, error);
}

// The commands by their first word. A parser reads the line's words (the command word
// first) or, for a file name with spaces, the line itself; it may refine the kind.
struct Command {
    const char* word;
    ScriptCommand::Kind kind;
    bool (*parse)(const Words& words, const std::string& line, ScriptCommand& c, std::string& error);
};
constexpr Command kCommands[] = {
    {"wait", ScriptCommand::Kind::Wait, ParseWait},
    {"frames", ScriptCommand::Kind::Frames, ParseFrames},
    {"swipe", ScriptCommand::Kind::Swipe, ParseSwipe},
    {"tap", ScriptCommand::Kind::Tap, ParseTap},
    {"touch", ScriptCommand::Kind::TouchDown, ParseTouch},
    {"wheel", ScriptCommand::Kind::Wheel, ParseWheel},
    {"key", ScriptCommand::Kind::Key, ParseKey},
    {"dump", ScriptCommand::Kind::Dump, ParseNoArguments},
    {"screenshot", ScriptCommand::Kind::Screenshot, ParseScreenshot},
    {"quit", ScriptCommand::Kind::Quit, ParseNoArguments},
};

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool ParseScriptLine(const std::string& raw, std::optional<ScriptCommand>& command, std::string& error) {
    command.reset();
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank by the same rule that splits the words, so that a line of form feeds or
    // vertical tabs is skipped instead of leaving no command word.
    const auto first = line.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string::npos || line[first] == '#') return true;
    const Words w = WordsOf(line);
    for (const Command& entry : kCommands) {
        if (w[0] != entry.word) continue;
        ScriptCommand c;
        c.kind = entry.kind;
        if (!entry.parse(w, line, c, error)) return false;
        command = c;
        return true;
    }
    error = "unknown command \"" + w[0] + "\"";
    return false;
}

}  // namespace tumblo
