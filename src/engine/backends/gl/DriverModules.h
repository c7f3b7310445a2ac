#pragma once
// Under AddressSanitizer the GL driver's libraries stay loaded until the process ends.
// SDL unloads them when its video system stops, and the driver does not free first what
// its globals hold. The leak check at exit would then find that memory unreferenced, with
// stacks into a module that is gone, and walk the unloaded module's stale thread-local
// blocks, of which LeakSanitizer dies. With the driver kept, its globals are roots like
// any other library's, and nothing of ours needs hiding from the check.
#if defined(__SANITIZE_ADDRESS__)
#define TUMBLO_KEEP_DRIVER_MODULES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TUMBLO_KEEP_DRIVER_MODULES 1
#endif
#endif

#ifdef TUMBLO_KEEP_DRIVER_MODULES
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace tumblo {

// Call once the GL context exists: by then every library of the driver is loaded.
inline void KeepDriverModulesLoaded() {
#ifdef TUMBLO_KEEP_DRIVER_MODULES
    std::vector<std::string> modules;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &modules);
    // RTLD_NOLOAD only finds a module that is already there; RTLD_NODELETE keeps it.
    for (const std::string& m : modules) dlopen(m.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace tumblo
