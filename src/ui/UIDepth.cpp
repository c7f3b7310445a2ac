#include "ui/UIDepth.h"

#include "platform/GameObject.h"
#include "platform/Rendering.h"
#include "platform/UI.h"

namespace tumblo {

void UIDepth::Awake() {
    GameObject* object = gameObject();
    if (IsUI) {
        auto* canvas = object->GetComponent<Canvas>();
        if (canvas == nullptr) {
            canvas = object->AddComponent<Canvas>();
            // A canvas of its own takes its graphics out of the parent's hit test.
            object->AddComponent<GraphicRaycaster>();
        }
        // A nested canvas draws at its own order only when it overrides the parent's.
        canvas->overrideSorting = true;
        canvas->sortingOrder = Order;
        return;
    }
    // Inactive children too: they draw in the same order once shown.
    for (Renderer* renderer : object->GetComponentsInChildren<Renderer>(true)) renderer->sortingOrder = Order;
}

void UIDepth::Fields(FieldVisitor& v) {
    v.Field("Order", Order);
    v.Field("IsUI", IsUI);
}

}  // namespace tumblo
