#include "main/Script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace tumblo {
namespace {

std::vector<std::string> Words(const std::string& line) {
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

}  // namespace

bool ParseScriptLine(const std::string& raw, std::optional<ScriptCommand>& command, std::string& error) {
    command.reset();
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank by the same rule that splits the words, so that a line of form feeds or
    // vertical tabs is skipped instead of leaving no command word.
    const auto first = line.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string::npos || line[first] == '#') return true;
    const auto w = Words(line);
    const std::string& verb = w[0];
    ScriptCommand c;
    // Long runs are real work for a machine, not typos; a day of frames is the bound.
    constexpr double kMaxSeconds = 24.0 * 3600.0;
    if (verb == "wait") {
        if (!Arity(w, 2, error)) return false;
        if (!ParseNumber(w[1], c.seconds) || c.seconds < 0 || c.seconds > kMaxSeconds) {
            error = "wait takes seconds from 0 to 86400, not \"" + w[1] + "\"";
            return false;
        }
        c.kind = ScriptCommand::Kind::Wait;
    } else if (verb == "frames") {
        if (!Arity(w, 2, error)) return false;
        if (!ParseCount(w[1], c.frames) || c.frames < 0 || c.frames > 50L * 86400L) {
            error = "frames takes a whole number from 0 to 4320000, not \"" + w[1] + "\"";
            return false;
        }
        c.kind = ScriptCommand::Kind::Frames;
    } else if (verb == "swipe") {
        if (!Arity(w, 2, error)) return false;
        const std::string& d = w[1];
        if (d == "up") c.direction = FingerDir::Up;
        else if (d == "down") c.direction = FingerDir::Down;
        else if (d == "left") c.direction = FingerDir::Left;
        else if (d == "right") c.direction = FingerDir::Right;
        else {
            error = "swipe takes up, down, left or right, not \"" + d + "\"";
            return false;
        }
        c.kind = ScriptCommand::Kind::Swipe;
    } else if (verb == "tap") {
        if (!Arity(w, 2, error)) return false;
        c.kind = ScriptCommand::Kind::Tap;
        c.argument = w[1];
    } else if (verb == "touch") {
        if (w.size() < 2) {
            error = "touch takes down X Y, move X Y or up";
            return false;
        }
        if (w[1] == "up") {
            if (!Arity(w, 2, error)) return false;
            c.kind = ScriptCommand::Kind::TouchUp;
        } else if (w[1] == "down" || w[1] == "move") {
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
        } else {
            error = "touch takes down X Y, move X Y or up, not \"" + w[1] + "\"";
            return false;
        }
    } else if (verb == "dump") {
        if (!Arity(w, 1, error)) return false;
        c.kind = ScriptCommand::Kind::Dump;
    } else if (verb == "screenshot") {
        // The file name is the rest of the line, so paths with spaces work.
        const auto start = line.find_first_not_of(" \t", line.find("screenshot") + 10);
        if (start == std::string::npos) {
            error = "screenshot takes a file name";
            return false;
        }
        c.kind = ScriptCommand::Kind::Screenshot;
        c.argument = line.substr(start);
        while (!c.argument.empty() && (c.argument.back() == ' ' || c.argument.back() == '\t')) c.argument.pop_back();
    } else if (verb == "quit") {
        if (!Arity(w, 1, error)) return false;
        c.kind = ScriptCommand::Kind::Quit;
    } else {
        error = "unknown command \"" + verb + "\"";
        return false;
    }
    command = c;
    return true;
}

}  // namespace tumblo
