/*
 * Plays one hint move in a loop: Step places the hand at the start of its path, slides it with a
 * tween, fades its group out, then calls itself for the next round. Swipe and Restart are read
 * anew at the top of each round, so a change takes hold there and not in the middle of a slide.
 */
#include "screens/HintHandAnimation.h"

#include <utility>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/UI.h"

namespace tumblo {

HintHandAnimation::HintHandAnimation(GameObject* root, GameObject* horizontalTip, GameObject* verticalTip)
    : TweenedAnimation(root, "HintHandAnimation") {
    HandTip1 = horizontalTip;
    HandTip2 = verticalTip;
    HandTrf1 = HandTipAnimation::HandOf(HandTip1, "HintHandAnimation");
    HandTrf2 = HandTipAnimation::HandOf(HandTip2, "HintHandAnimation");
    Group1 = HandTipAnimation::GroupOf(HandTip1, "HintHandAnimation");
    Group2 = HandTipAnimation::GroupOf(HandTip2, "HintHandAnimation");
    tip2Scale_ = HandTip2->transform()->localScale();
    if (Transform* trail = HandTip2->transform()->Find("Trail")) trail2_ = trail->gameObject();
}

void HintHandAnimation::Restore() {
    HandTip2->transform()->SetLocalScale(tip2Scale_);
    if (trail2_ != nullptr) trail2_->SetActive(true);
}

void HintHandAnimation::Step() {
    // With the root hidden no tween is started, so the loop ends here until StartAni calls Step
    // again.
    if (!TarTrf->gameObject()->activeInHierarchy()) return;
    const Vector2Int way = Restart ? Vector2Int(0, -1) : FingerDirStep(Swipe);
    const bool horizontal = way.x != 0;
    GameObject* tip = horizontal ? HandTip1 : HandTip2;
    Transform* hand = horizontal ? HandTrf1 : HandTrf2;
    CanvasGroup* group = horizontal ? Group1 : Group2;
    (horizontal ? HandTip2 : HandTip1)->SetActive(false);
    tip->SetActive(true);
    // The last round's fade left this at 0.
    group->alpha = 1.0f;

    // The tutorial's slide, the swipe's way.
    float from = horizontal ? kLeftX : kLowY;
    float to = horizontal ? kRightX : kHighY;
    if (way.x < 0 || way.y < 0) std::swap(from, to);
    const bool press = Restart;
    if (!horizontal) {
        // Mirrored upside down, the upward hand points down at the button below it.
        const Vector3 s = tip2Scale_;
        // Mirroring turns the local start of -12 into 12 above the hint's origin, so the slide to
        // 0 comes down. A swipe writes the template's scale back.
        HandTip2->transform()->SetLocalScale(press ? Vector3(s.x, -s.y, s.z) : s);
        // HandStroke takes a hidden trail to mean a tap.
        if (trail2_ != nullptr) trail2_->SetActive(!press);
        if (press) from = kPressFrom, to = 0.0f;
    }

    Vector3 p = hand->localPosition();
    (horizontal ? p.x : p.y) = from;
    hand->SetLocalPosition(p);
    AniTween = horizontal ? Tweens::LocalMoveX(hand, to, kSlideTime) : Tweens::LocalMoveY(hand, to, kSlideTime);
    AniTween.OnComplete(WhileAlive([this, group] {
        AniTween = Tweens::Fade(group, 0.0f, kFadeTime);
        AniTween.OnComplete(WhileAlive([this] { Step(); }));
    }));
}

}  // namespace tumblo
