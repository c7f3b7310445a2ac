// QA scripts and drivers talking to tumblo3d on a pipe send anything a line can hold:
// the parser must answer every line with a command, a skip or a one-line error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "main/Script.h"

using namespace tumblo;

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

void Check(const std::string& line) {
    std::optional<ScriptCommand> command;
    std::string error;
    const bool ok = ParseScriptLine(line, command, error);
    if (!ok) {
        // The message goes out as one line of standard error.
        if (error.empty() || command) __builtin_trap();
        return;
    }
    if (!error.empty()) __builtin_trap();
    if (!command) return;
    using Kind = ScriptCommand::Kind;
    const ScriptCommand& c = *command;
    switch (c.kind) {
        case Kind::Wait:
            if (!std::isfinite(c.seconds) || c.seconds < 0 || c.seconds > 86400) __builtin_trap();
            break;
        case Kind::Frames:
            if (c.frames < 0 || c.frames > 4320000) __builtin_trap();
            break;
        case Kind::Swipe:
            if (c.direction == FingerDir::None) __builtin_trap();
            break;
        case Kind::Tap:
        case Kind::Screenshot:
            if (c.argument.empty() || Blank(c.argument.front()) || Blank(c.argument.back())) __builtin_trap();
            break;
        default:
            break;
    }
    // Parsing is a pure function of the line.
    std::optional<ScriptCommand> again;
    std::string againError;
    if (!ParseScriptLine(line, again, againError) || !again || again->kind != c.kind ||
        again->argument != c.argument) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Whole input as one line (what a file line can hold, bytes of any value) ...
    Check(text);
    // ... and split as the driver reads standard input.
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        Check(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return 0;
}
