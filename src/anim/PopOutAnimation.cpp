/*
 * Drives one transform's uniform scale through two chained tweens; the settle starts only when the
 * growth completes, and Reset writes scale 1 directly, without a tween.
 */
#include "anim/PopOutAnimation.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace tumblo {

PopOutAnimation::PopOutAnimation(GameObject* obj) : TweenedAnimation(obj, "PopOutAnimation") {}

void PopOutAnimation::PlayAni() {
    TarTrf->SetLocalScale(Vector3(0.0f));
    AniTween = Tweens::Scale(TarTrf, kOvershoot, kGrowTime);
    AniTween.OnComplete(WhileAlive([this] { AniTween = Tweens::Scale(TarTrf, 1.0f, kSettleTime); }));
}

void PopOutAnimation::Reset() { TarTrf->SetLocalScale(Vector3(1.0f)); }

}  // namespace tumblo
