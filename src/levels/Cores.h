#pragma once
// How many threads the level tool's work may use: the cores this process may run on (its
// CPU affinity, as taskset or a container sets it), not every core of the machine. More
// threads than that only queue for the same cores, each with a search's memory of its own.
#include <cstdint>

namespace tumblo {

int32_t UsableCores();

}  // namespace tumblo
