#include "platform/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/EngineModules.h"
#include "engine/services/DataFiles.h"

namespace tumblo::Log {
namespace {

struct LogState {
    std::string file;
    std::string refused;  // the last path that could not be opened, said once
    int fd = -1;
    bool quiet = false;
    int errors = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

// One write(2) a line, appended: lines of two games sharing the folder do not interleave.
void Append(int fd, const std::string& line) {
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a full disk loses log lines, never the game
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void Write(const char* level, const std::string& message) {
    LogState& s = State();
    const std::string line = std::string(level) + ": " + message + "\n";
    if (!s.quiet) {
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
    if (s.fd >= 0) Append(s.fd, line);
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
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.file = path;
    if (path.empty()) return;
    // A link would append our lines to a file elsewhere, and a FIFO would block the game.
    std::string why;
    s.fd = engine::OpenDataFile(path, O_WRONLY | O_APPEND | O_CREAT, 0666, why);
    // A log that cannot be opened (read-only data folder) must not stop the game.
    if (s.fd < 0 && s.refused != path) {
        Write("warning", "cannot open log file " + path + ": " + why + "; logging to standard error only");
    }
    s.refused = s.fd < 0 ? path : std::string();
}

void SetQuiet(bool quiet) { State().quiet = quiet; }

}  // namespace tumblo::Log

namespace tumblo::engine {

void LogResetErrorCount() { Log::State().errors = 0; }

}  // namespace tumblo::engine
