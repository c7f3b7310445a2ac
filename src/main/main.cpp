// tumblo3d: the game, in a window, offscreen or headless, optionally driven by a script.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "main/GameSession.h"
#include "main/Options.h"

namespace {

// A standard stream that was closed by whoever started us must not be reused: the next
// file we open (the log, the preference store) would take its number, and dumps would be
// written into it. A closed output gets /dev/null opened for reading in its place, so
// that writing to it fails and says so.
void GuardStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        const int flags = fd == 2 ? O_WRONLY : O_RDONLY;
        const int opened = ::open("/dev/null", flags);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    GuardStandardStreams();
    tumblo::DriverOptions options;
    std::string error;
    if (!tumblo::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tumblo3d: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        // Help that could not be written (a full disk, a closed pipe) is a failed run.
        errno = 0;
        if (std::fputs(tumblo::UsageText(), stdout) == EOF || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "tumblo3d: cannot write standard output: %s\n", std::strerror(errno ? errno : EIO));
            return 1;
        }
        return 0;
    }
    return tumblo::GameSession(options).Run();
}
