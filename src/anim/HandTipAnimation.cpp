/*
 * Shows the swipe hint as a chain of steps, one hand to a step: slide, fade, then the next step.
 * HandAni is both the start and the step, and its fade callbacks call it again. HandAniState
 * carries the turn from one step to the next, and AniTween holds whichever tween runs now, so that
 * a Stop or a Kill reaches it.
 */
#include "anim/HandTipAnimation.h"

#include <stdexcept>
#include <string>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/UI.h"

namespace tumblo {
Transform* HandTipAnimation::HandOf(GameObject* tip, const char* owner) {
    if (tip == nullptr) throw std::invalid_argument(std::string(owner) + ": a hint object is missing");
    Transform* hand = tip->transform()->Find("Hand");
    if (hand == nullptr) throw std::runtime_error(std::string(owner) + ": " + tip->Path() + " has no child \"Hand\"");
    return hand;
}

CanvasGroup* HandTipAnimation::GroupOf(GameObject* tip, const char* owner) {
    auto* group = tip->GetComponent<CanvasGroup>();
    if (group == nullptr) throw std::runtime_error(std::string(owner) + ": " + tip->Path() + " has no CanvasGroup");
    return group;
}

HandTipAnimation::HandTipAnimation(GameObject* root, GameObject* horizontalTip, GameObject* verticalTip)
    : TweenedAnimation(root, "HandTipAnimation") {
    HandTip1 = horizontalTip;
    HandTip2 = verticalTip;
    // HandOf runs before GroupOf for each tip because it also rejects a null tip, which GroupOf
    // dereferences unchecked.
    HandTrf1 = HandOf(HandTip1, "HandTipAnimation");
    HandTrf2 = HandOf(HandTip2, "HandTipAnimation");
    Group1 = GroupOf(HandTip1, "HandTipAnimation");
    Group2 = GroupOf(HandTip2, "HandTipAnimation");
}

void HandTipAnimation::Restore() {
    HandAniState = 0;
    LoopState_ = false;
    onlyHand_ = -1;
}

void HandTipAnimation::HandAni() {
    if (!TarTrf->gameObject()->activeInHierarchy()) return;
    // An earlier step's fade leaves its group at 0, so both are made opaque again.
    Group1->alpha = 1.0f;
    Group2->alpha = 1.0f;
    // Overrides the turn the last step left, so the same hand comes every time.
    if (onlyHand_ >= 0) HandAniState = onlyHand_;

    if (HandAniState == 0) {
        HandAniState = 1;
        HandTip2->SetActive(false);
        HandTip1->SetActive(true);
        Vector3 p = HandTrf1->localPosition();
        p.x = LeftX;
        HandTrf1->SetLocalPosition(p);
        AniTween = Tweens::LocalMoveX(HandTrf1, RightX, kSlideTime);
        AniTween.OnComplete(WhileAlive([this] {
            AniTween = Tweens::Fade(Group1, 0.0f, kFadeTime);
            AniTween.OnComplete(WhileAlive([this] { HandAni(); }));
        }));
        return;
    }

    HandAniState = 0;
    HandTip1->SetActive(false);
    HandTip2->SetActive(true);
    Vector3 p = HandTrf2->localPosition();
    p.y = LowY;
    HandTrf2->SetLocalPosition(p);
    AniTween = Tweens::LocalMoveY(HandTrf2, HighY, kSlideTime);
    AniTween.OnComplete(WhileAlive([this] {
        AniTween = Tweens::Fade(Group2, 0.0f, kFadeTime);
        AniTween.OnComplete(WhileAlive([this] {
            // Read only at the end of a vertical step, so a change made during the cycle still
            // counts.
            if (LoopState()) {
                HandAni();
            } else {
                TarTrf->gameObject()->SetActive(false);
            }
        }));
    }));
}

}  // namespace tumblo
