#pragma once
#include "platform/Component.h"

namespace tumblo {

// The start-up component: counts the day's first start, then loads the level catalogue,
// before any screen exists.
class AppState : public Component {
public:
    TUMBLO_COMPONENT(AppState)
    void Awake() override;
};

}  // namespace tumblo
