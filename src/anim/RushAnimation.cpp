#include "anim/RushAnimation.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace tumblo {

RushAnimation::RushAnimation(GameObject* obj) : TarTrf(obj->transform()), TrfOriScale(TarTrf->localScale()) {
    SetAnimationID("RushAnimation");
}

void RushAnimation::Play() {
    if (aniState == AniState::Playing) return;
    if (aniState == AniState::Stoped) {
        if (AniTween) AniTween.Play();
    } else {
        RushAni();
    }
    aniState = AniState::Playing;
}

void RushAnimation::Stop() {
    aniState = AniState::Stoped;
    if (AniTween) AniTween.Pause();
}

void RushAnimation::Kill() {
    aniState = AniState::Killed;
    if (AniTween) {
        AniTween.Kill();
        AniTween = Tween();
    }
    Reset();
}

void RushAnimation::OnDisable() {
    Kill();
    Reset();
}

void RushAnimation::OnDestroy() {
    Kill();
    Reset();
}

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
