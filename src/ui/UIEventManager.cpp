#include "ui/UIEventManager.h"

#include <stdexcept>

#include "platform/GameObject.h"

namespace tumblo {

UIEventManager* UIEventManager::Get(GameObject* Go) {
    if (Go == nullptr) throw std::invalid_argument("UIEventManager::Get: no object given");
    if (auto* relay = Go->GetComponent<UIEventManager>()) return relay;
    return Go->AddComponent<UIEventManager>();
}

// Each relay calls a copy of its handler: a handler may rebind the relay it was called by.

void UIEventManager::OnPointerClick(PointerEventData& /*eventData*/) {
    if (VoidDelegate handler = OnClick) handler(gameObject());
}

void UIEventManager::OnPointerEnter(PointerEventData& /*eventData*/) {
    if (VoidDelegate handler = OnEnter) handler(gameObject());
}

void UIEventManager::OnDrag(PointerEventData& eventData) {
    if (DragDelegate handler = OnDrags) handler(gameObject(), eventData);
}

}  // namespace tumblo
