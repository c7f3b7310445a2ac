#pragma once
// The GL driver keeps allocations of its own for the life of the process (compiled
// pipeline variants, driver tables) and unloads before the leak check could name it. What
// it allocates while we bring it up, draw or tear it down is not ours to report.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tumblo {

class DriverAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    DriverAllocations() {}
    ~DriverAllocations() {}  // user-provided, so an unused scope object draws no warning
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace tumblo
