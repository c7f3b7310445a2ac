/*
 * Counts the cores in the affinity mask on Linux; elsewhere, or when that query fails, takes the
 * hardware count, raised to 1 because it may be 0.
 */
#include "levels/Cores.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace tumblo {

int32_t UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
#endif
    return std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
}

}  // namespace tumblo
