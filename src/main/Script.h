#pragma once
// The automation's script language: one command a line; blank lines and lines starting
// with '#' are skipped.
#include <optional>
#include <string>
#include <vector>

#include "core/FingerDir.h"
#include "platform/Input.h"

namespace tumblo {

struct ScriptCommand {
    enum class Kind { Wait, Frames, Swipe, Tap, TouchDown, TouchMove, TouchUp, Wheel, Key, Dump, Screenshot, Quit };
    Kind kind = Kind::Dump;
    double seconds = 0.0;               // wait
    long frames = 0;                    // frames
    FingerDir direction = FingerDir::None;  // swipe
    Key key = Key::Escape;              // key NAME
    std::string argument;               // tap NAME, screenshot FILE
    float x = 0.0f;                     // touch down/move, screen pixels from the top-left
    float y = 0.0f;
    float lines = 0.0f;                 // wheel DY: lines, positive down
};

// Parses one line. An empty optional with no error: a line to skip. On a bad line returns
// false and sets `error` (without the line number).
bool ParseScriptLine(const std::string& line, std::optional<ScriptCommand>& command, std::string& error);

// A script's text as its lines, in order (a last line without its newline included).
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace tumblo
