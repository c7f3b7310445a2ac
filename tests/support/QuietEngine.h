#pragma once
// The options of an engine whose log stays off standard error (the count of logged errors
// still runs), for the tests that build one.
#include "engine/Engine.h"

namespace tumblo::test {

inline EngineOptions QuietEngine() {
    EngineOptions options;
    options.quietLog = true;
    return options;
}

}  // namespace tumblo::test
