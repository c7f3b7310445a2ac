#include "engine/backends/HostFactory.h"

#include "engine/backends/headless/HeadlessHost.h"

#ifdef TUMBLO_HAVE_SDL_HOST
#include "engine/backends/sdl/SdlDevice.h"
#endif
#ifdef TUMBLO_HAVE_WEB_HOST
#include "engine/backends/web/WebHost.h"
#endif

namespace tumblo {

std::unique_ptr<Host> CreateHost(const HostOptions& options, std::string& error) {
    switch (options.kind) {
        case HostKind::Headless:
#ifdef TUMBLO_HAVE_WEB_HOST
            break;
#else
            return CreateHeadlessHost(options.width.value_or(1080), options.height.value_or(1920));
#endif
        case HostKind::Offscreen:
        case HostKind::Window: {
#ifdef TUMBLO_HAVE_SDL_HOST
            const bool offscreen = options.kind == HostKind::Offscreen;
            SdlDeviceOptions sdl;
            sdl.width = options.width.value_or(offscreen ? 1080 : 540);
            sdl.height = options.height.value_or(offscreen ? 1920 : 960);
            sdl.offscreen = offscreen;
            return SdlDevice::Create(sdl, error);
#else
            break;
#endif
        }
        case HostKind::Web:
#ifdef TUMBLO_HAVE_WEB_HOST
            return CreateWebHost(options, error);
#else
            break;
#endif
    }
    error = options.kind == HostKind::Headless ? "this build has no headless host"
            : options.kind == HostKind::Web    ? "this build has no browser host"
                                               : "this build has no window or renderer; use --headless";
    return nullptr;
}

}  // namespace tumblo
