/*
 * Scales the button on press and back to 1 on release, killing the tween held in `ClickTween`
 * before each new one so that two never drive the scale together.
 */
#include "ui/UIButtonAnimation.h"

#include "platform/Transform.h"

namespace tumblo {

namespace {
constexpr float kDuration = 0.1f;
}

void UIButtonAnimation::OnPointerDown(PointerEventData& /*eventData*/) {
    Kill();
    const float to = BtnScale == BtnScaleType::Small ? 0.9f : 1.1f;
    ClickTween = Tweens::Scale(transform(), to, kDuration);
}

void UIButtonAnimation::OnPointerUp(PointerEventData& /*eventData*/) {
    Kill();
    ClickTween = Tweens::Scale(transform(), 1.0f, kDuration);
}

void UIButtonAnimation::OnDisable() {
    Kill();
    // Set at once, so a button disabled mid-press is not left scaled.
    transform()->SetLocalScale(Vector3(1.0f));
}

void UIButtonAnimation::Kill() {
    if (!ClickTween) return;
    ClickTween.Kill();
    ClickTween = Tween();
}

void UIButtonAnimation::Fields(FieldVisitor& v) { v.Enum("BtnScale", BtnScale); }

}  // namespace tumblo
