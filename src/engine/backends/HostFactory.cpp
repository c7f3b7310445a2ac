/*
 * Turns the requested host kind into a running host, or into nullptr with a one-line reason. The
 * headless and browser hosts are called directly, while the SDL host is a separate module opened
 * at run time with dlopen. Build macros decide what each case does: a kind the build lacks leaves
 * the switch and gets its message at the end.
 */
#include "engine/backends/HostFactory.h"

#include "engine/backends/headless/HeadlessHost.h"

#ifdef TUMBLO_SDL_HOST_MODULE
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>
#endif
#ifdef TUMBLO_HAVE_WEB_HOST
#include "engine/backends/web/WebHost.h"
#endif

namespace tumblo {
namespace {

#ifdef TUMBLO_SDL_HOST_MODULE
// The module lies beside the program (TUMBLO_SDL_HOST_MODULE overrides it).
std::string SdlModulePath() {
    if (const char* forced = std::getenv("TUMBLO_SDL_HOST_MODULE"); forced && *forced) return forced;
    std::vector<char> self(4096);
    // readlink adds no terminating zero, so the string below is built from the length it returns.
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n <= 0) return TUMBLO_SDL_HOST_MODULE;
    std::string dir(self.data(), static_cast<size_t>(n));
    // Keeps the slash: "/opt/game/tumblo" becomes "/opt/game/", ready for the module's name.
    dir.erase(dir.rfind('/') + 1);
    return dir + TUMBLO_SDL_HOST_MODULE;
}

std::unique_ptr<Host> LoadSdlHost(const HostOptions& options, std::string& error) {
    using Create = Host* (*)(const HostOptions*, std::string*);
    const std::string path = SdlModulePath();
    // Kept for the process: the GL driver's threads and SDL's state live in what it loads.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) {
        const char* why = ::dlerror();
        error = "cannot open a window or the offscreen surface: " + std::string(why ? why : path);
        return nullptr;
    }
    // The module must export this name with C linkage and with the signature of Create, which the
    // cast cannot check.
    auto create = reinterpret_cast<Create>(::dlsym(module, "tumblo_create_sdl_host"));
    if (!create) {
        error = "cannot open a window or the offscreen surface: " + path + " is not the game's SDL host";
        return nullptr;
    }
    // A null from the module becomes a null host; the module gets the caller's error string to
    // explain it.
    return std::unique_ptr<Host>(create(&options, &error));
}
#endif

}  // namespace

std::unique_ptr<Host> CreateHost(const HostOptions& options, std::string& error) {
    switch (options.kind) {
        case HostKind::Headless:
#ifdef TUMBLO_HAVE_WEB_HOST
            break;
#else
            return CreateHeadlessHost(options.width.value_or(1080), options.height.value_or(1920));
#endif
        case HostKind::Offscreen:
        case HostKind::Window:
#ifdef TUMBLO_SDL_HOST_MODULE
            return LoadSdlHost(options, error);
#else
            break;
#endif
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
