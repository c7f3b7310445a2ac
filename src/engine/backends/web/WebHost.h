#pragma once
// The browser host: a WebGL2 context on the page's canvas (#canvas) drawn by the same
// renderer as the desktop, the canvas's touch and mouse events, Web Audio, localStorage
// for the preferences and the reminder schedule, and the page's visibility. Its frames are
// the browser's animation frames, on the real clock.
#include <memory>
#include <string>

#include "engine/backends/HostFactory.h"

namespace tumblo {

// nullptr with a one-line reason when the browser gives no WebGL2 context.
std::unique_ptr<Host> CreateWebHost(const HostOptions& options, std::string& error);

}  // namespace tumblo
