/*
 * Tweens a transform's scale towards a shape picked by direction, with x and z set to fixed values
 * and y taken from the scale saved at construction, which Reset writes back whole.
 */
#include "anim/RushAnimation.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace tumblo {

RushAnimation::RushAnimation(GameObject* obj)
    : TweenedAnimation(obj, "RushAnimation"), TrfOriScale(TarTrf->localScale()) {}

void RushAnimation::RushAni() {
    Tweens::CompleteAll(TarTrf);
    Vector3 stretch = TrfOriScale;
    if (AniDir() == MoveAniDir::UpOrDown) {
        stretch.x = kThin;
        stretch.z = kStretch;
    } else {
        stretch.x = kStretch;
        stretch.z = kThin;
    }
    AniTween = Tweens::Scale(TarTrf, stretch, kTime);
}

void RushAnimation::Reset() { TarTrf->SetLocalScale(TrfOriScale); }

}  // namespace tumblo
