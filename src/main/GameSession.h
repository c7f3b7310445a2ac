#pragma once
// One run of the game: the engine and its backends wired for the chosen mode, the game
// scene, and either a script or interactive play.
#include <memory>
#include <string>

#include "main/Options.h"

namespace tumblo {

class GameSession {
public:
    explicit GameSession(DriverOptions options);
    ~GameSession();

    // The process exit status: 0 success, 1 the game cannot run, 2 a bad script line.
    int Run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tumblo
