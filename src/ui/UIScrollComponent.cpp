/*
 * Switches a list item's object on or off only when its shown flag changes; with no rectangle,
 * Show and Hide leave the flag alone.
 */
#include "ui/UIScrollComponent.h"

#include "platform/GameObject.h"
#include "platform/UI.h"

namespace tumblo {

void UIScrollComponent::Show() {
    if (IsShow || ThisRect == nullptr) return;
    IsShow = true;
    ThisRect->gameObject()->SetActive(true);
}

void UIScrollComponent::Hide() {
    if (!IsShow || ThisRect == nullptr) return;
    IsShow = false;
    ThisRect->gameObject()->SetActive(false);
}

float UIScrollComponent::YPosition() const { return ThisRect ? ThisRect->anchoredPosition.y : 0.0f; }

// Skips Hide's flag check: IsShow starts false while the loaded object may be active, so Hide
// would return early.
void UIScrollComponent::HideAfterLoad() {
    IsShow = false;
    if (ThisRect) ThisRect->gameObject()->SetActive(false);
}

}  // namespace tumblo
