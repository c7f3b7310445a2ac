#pragma once
// Press feedback of a button: scales it to 0.9 (Small) or 1.1 (other values) over 0.1 s
// while pressed and back to 1 over 0.1 s when released. Each event replaces the tween
// under way, so a release starts from wherever the press had reached.
#include "platform/Component.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "ui/BtnScaleType.h"

namespace tumblo {

class UIButtonAnimation : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    TUMBLO_COMPONENT(UIButtonAnimation)

    BtnScaleType BtnScale = BtnScaleType::Small;
    Tween ClickTween;  // the scale tween under way; empty when none

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    // A disabled button is left at its normal size with nothing running.
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

private:
    // Stops the tween where it stands, without jumping to its end.
    void Kill();
};

}  // namespace tumblo
