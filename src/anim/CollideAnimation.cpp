#include "anim/CollideAnimation.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace tumblo {

CollideAnimation::CollideAnimation(GameObject* obj) : TarTrf(obj->transform()), TrfOriScale(TarTrf->localScale()) {
    SetAnimationID("CollideAnimation");
}

void CollideAnimation::ResetTarget(GameObject* obj) { TarTrf = obj->transform(); }

void CollideAnimation::Play() {
    if (aniState == AniState::Playing) return;
    if (aniState == AniState::Stoped) {
        if (AniTween) AniTween.Play();
    } else {
        CollideAni();
    }
    aniState = AniState::Playing;
}

void CollideAnimation::Stop() {
    aniState = AniState::Stoped;
    if (AniTween) AniTween.Pause();
}

void CollideAnimation::Kill() {
    aniState = AniState::Killed;
    if (AniTween) {
        AniTween.Kill();
        AniTween = Tween();
    }
    Reset();
}

void CollideAnimation::OnDisable() {
    Kill();
    Reset();
}

void CollideAnimation::OnDestroy() {
    Kill();
    Reset();
}

void CollideAnimation::CollideAni() {
    Tweens::CompleteAll(TarTrf);
    Vector3 squash = TrfOriScale;
    if (AniDir() == MoveAniDir::UpOrDown) {
        squash.z = kSquash;
    } else {
        squash.x = kSquash;
    }
    AniTween = Tweens::Scale(TarTrf, squash, kHalfTime);
    AniTween.OnComplete([this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired()) return;
        AniTween = Tweens::Scale(TarTrf, TrfOriScale, kHalfTime);
    });
}

void CollideAnimation::Reset() { TarTrf->SetLocalScale(TrfOriScale); }

}  // namespace tumblo
