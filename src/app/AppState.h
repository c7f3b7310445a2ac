#pragma once
#include <cstddef>

#include "platform/Component.h"

namespace tumblo {

// The start-up component: counts the day's first start, then loads the level catalogue,
// before any screen exists, and parses the rest of it over the first frames.
class AppState : public Component {
public:
    TUMBLO_COMPONENT(AppState)
    void Awake() override;
    void Update() override;

    static constexpr size_t kLevelsPerFrame = 64;  // about 1 ms a frame in a browser's fast tier

private:
    bool parsing_ = true;
};

}  // namespace tumblo
