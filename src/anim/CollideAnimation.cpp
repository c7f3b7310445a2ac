/*
 * Chains two tweens, a squash and a spring back, and ends at the scale captured at construction,
 * whichever pivot is the target.
 */
#include "anim/CollideAnimation.h"

#include "anim/Ease.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace tumblo {

CollideAnimation::CollideAnimation(GameObject* obj)
    : TweenedAnimation(obj, "CollideAnimation"), TrfOriScale(TarTrf->localScale()) {}

void CollideAnimation::ResetTarget(GameObject* obj) { TarTrf = obj->transform(); }

void CollideAnimation::CollideAni() {
    Tweens::CompleteAll(TarTrf);
    Vector3 squash = TrfOriScale * kBulge;
    // For a captured scale of 1, UpOrDown gives (1.06, 1.06, 0.85) and LeftOrRight (0.85, 1.06,
    // 1.06).
    if (AniDir() == MoveAniDir::UpOrDown) {
        squash.z = kSquash;
    } else {
        squash.x = kSquash;
    }
    AniTween = Tweens::Scale(TarTrf, squash, kHalfTime).SetEase(Ease::Out);
    AniTween.OnComplete(WhileAlive([this] {
        AniTween = Tweens::Scale(TarTrf, TrfOriScale, kHalfTime).SetEase(Ease::InOut);
    }));
}

void CollideAnimation::Reset() { TarTrf->SetLocalScale(TrfOriScale); }

}  // namespace tumblo
