#pragma once
// One run of the game: a host from the factory, the engine on the host's backends, the game
// scene, and then either a script or interactive play. The frame function, the script
// driver and `dump` are the same on every host.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/Options.h"

namespace tumblo {

class GameSession {
public:
    explicit GameSession(DriverOptions options);
    ~GameSession();

    // Reads the script and the levels, opens the host, builds the scene and runs the frame
    // of no length that puts up the start screen. The process exit status: 0 to go on, 1
    // the game cannot run, 2 a bad script or command line.
    int Start();

    // One real frame: the host's events, pacing, the engine's frame, presenting. False once
    // the player closed the game or the process was asked to stop.
    bool Frame();

    // Runs script text on simulated time (the browser page's `run`): each `dump` line is
    // handed to `dumpLine`. Returns "" or the one-line error of a bad line; lines that do
    // not parse fail before anything runs.
    std::string RunScriptText(const std::string& text, const std::function<void(const std::string&)>& dumpLine);

    // The `dump` line of this moment.
    std::string DumpLine();

    // Start, then the script (or interactive play until the player closes the game).
    int Run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tumblo
