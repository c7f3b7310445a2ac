#pragma once
// Fixes the draw order of an object once, when it is created: an overlay object gets a
// canvas of its own drawn at `Order`; a 3D object gets `Order` on all its renderers.
#include <cstdint>

#include "platform/Component.h"

namespace tumblo {

class UIDepth : public Component {
public:
    TUMBLO_COMPONENT(UIDepth)

    int32_t Order = 0;
    bool IsUI = false;

    void Awake() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace tumblo
