// The SDL host as a module of its own, loaded by the host factory when a window or the
// offscreen surface is asked for: a headless run then loads no SDL, GL or EGL library, and
// the game starts on a machine that has none. The module's calls into the engine bind to
// the program's own copy, which the program exports for it.
#include "engine/backends/HostFactory.h"
#include "engine/backends/sdl/SdlHost.h"

extern "C" __attribute__((visibility("default"))) tumblo::Host* tumblo_create_sdl_host(
    const tumblo::HostOptions* options, std::string* error) {
    const bool offscreen = options->kind == tumblo::HostKind::Offscreen;
    tumblo::SdlHostOptions sdl;
    sdl.width = options->width.value_or(offscreen ? 1080 : 540);
    sdl.height = options->height.value_or(offscreen ? 1920 : 960);
    sdl.offscreen = offscreen;
    return tumblo::SdlHost::Create(sdl, *error).release();
}
