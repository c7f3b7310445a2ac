#include "platform/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace tumblo::Log {
namespace {

struct LogState {
    std::string file;
    std::ofstream out;
    bool quiet = false;
    int errors = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(const char* level, const std::string& message) {
    LogState& s = State();
    const std::string line = std::string(level) + ": " + message;
    if (!s.quiet) {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    if (s.out.is_open()) {
        s.out << line << '\n';
        s.out.flush();
    }
}

}  // namespace

void Info(const std::string& message) { Write("info", message); }
void Warning(const std::string& message) { Write("warning", message); }

void Error(const std::string& message) {
    ++State().errors;
    Write("error", message);
}

int ErrorCount() { return State().errors; }

void SetFile(const std::string& path) {
    LogState& s = State();
    if (s.out.is_open()) s.out.close();
    s.file = path;
    if (path.empty()) return;
    s.out.open(path, std::ios::app);
    // A log that cannot be opened (read-only data folder) must not stop the game.
    if (!s.out.is_open()) Write("warning", "cannot open log file " + path);
}

void SetQuiet(bool quiet) { State().quiet = quiet; }

}  // namespace tumblo::Log
