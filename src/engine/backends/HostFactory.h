#pragma once
// The one place that knows which hosts this build has.
#include <memory>
#include <optional>
#include <string>

#include "engine/backends/Host.h"

namespace tumblo {

enum class HostKind { Headless, Offscreen, Window, Web };

struct HostOptions {
    HostKind kind = HostKind::Window;
    // The surface asked for, in pixels (a window: in screen points); empty: the host's own
    // default (1080x1920 headless and offscreen, a 540x960 window, the browser's viewport).
    std::optional<int> width;
    std::optional<int> height;
};

// nullptr with a one-line reason when this build has no such host or it cannot start
// (no display, no OpenGL ES 3 context).
std::unique_ptr<Host> CreateHost(const HostOptions& options, std::string& error);

}  // namespace tumblo
