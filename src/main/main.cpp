// tumblo3d: the game, in a window, offscreen or headless, optionally driven by a script.
#include <cstdio>
#include <string>

#include "main/GameSession.h"
#include "main/Options.h"

int main(int argc, char** argv) {
    tumblo::DriverOptions options;
    std::string error;
    if (!tumblo::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tumblo3d: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(tumblo::UsageText(), stdout);
        return 0;
    }
    return tumblo::GameSession(options).Run();
}
