#include "screens/HintHandAnimation.h"

#include <stdexcept>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/UI.h"

namespace tumblo {
namespace {

Transform* Child(GameObject* tip, const char* name) {
    if (tip == nullptr) throw std::invalid_argument("HintHandAnimation: a hint object is missing");
    Transform* child = tip->transform()->Find(name);
    if (child == nullptr) {
        throw std::runtime_error("HintHandAnimation: " + tip->Path() + " has no child \"" + name + "\"");
    }
    return child;
}

CanvasGroup* GroupOf(GameObject* tip) {
    auto* group = tip->GetComponent<CanvasGroup>();
    if (group == nullptr) throw std::runtime_error("HintHandAnimation: " + tip->Path() + " has no CanvasGroup");
    return group;
}

}  // namespace

HintHandAnimation::HintHandAnimation(GameObject* root, GameObject* horizontalTip, GameObject* verticalTip)
    : TweenedAnimation(root, "HintHandAnimation") {
    HandTip1 = horizontalTip;
    HandTip2 = verticalTip;
    HandTrf1 = Child(HandTip1, "Hand");
    HandTrf2 = Child(HandTip2, "Hand");
    Group1 = GroupOf(HandTip1);
    Group2 = GroupOf(HandTip2);
    tip2Scale_ = HandTip2->transform()->localScale();
    if (Transform* trail = HandTip2->transform()->Find("Trail")) trail2_ = trail->gameObject();
}

void HintHandAnimation::Restore() {
    HandTip2->transform()->SetLocalScale(tip2Scale_);
    if (trail2_ != nullptr) trail2_->SetActive(true);
}

void HintHandAnimation::Step() {
    if (!TarTrf->gameObject()->activeInHierarchy()) return;
    const bool horizontal = Move == "left" || Move == "right";
    GameObject* tip = horizontal ? HandTip1 : HandTip2;
    Transform* hand = horizontal ? HandTrf1 : HandTrf2;
    CanvasGroup* group = horizontal ? Group1 : Group2;
    (horizontal ? HandTip2 : HandTip1)->SetActive(false);
    tip->SetActive(true);
    group->alpha = 1.0f;

    float from = kLeftX;
    float to = kRightX;
    if (Move == "left") std::swap(from, to);
    if (Move == "up") from = kLowY, to = kHighY;
    if (Move == "down") from = kHighY, to = kLowY;
    const bool press = Move == "restart";
    if (!horizontal) {
        // Mirrored upside down, the upward hand points down at the button below it.
        const Vector3 s = tip2Scale_;
        HandTip2->transform()->SetLocalScale(press ? Vector3(s.x, -s.y, s.z) : s);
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
