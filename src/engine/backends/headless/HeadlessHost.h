#pragma once
// No window, no audio device, no GPU: frames are simulated, exactly 1 / rate seconds each.
// Without a script the game still runs in real time (a frame, then a sleep for its length),
// so a designer can leave it running and look at its data folder.
#include <memory>

#include "engine/backends/Host.h"

namespace tumblo {

std::unique_ptr<Host> CreateHeadlessHost(int width, int height);

}  // namespace tumblo
