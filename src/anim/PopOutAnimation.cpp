#include "anim/PopOutAnimation.h"

#include <stdexcept>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace tumblo {

PopOutAnimation::PopOutAnimation(GameObject* obj) {
    if (obj == nullptr) throw std::invalid_argument("PopOutAnimation: no target object");
    TarTrf = obj->transform();
    SetAnimationID("PopOutAnimation");
}

void PopOutAnimation::Play() {
    if (aniState == AniState::Playing) return;
    if (aniState == AniState::Stoped) {
        if (AniTween) AniTween.Play();
    } else {
        PlayAni();
    }
    aniState = AniState::Playing;
}

void PopOutAnimation::Stop() {
    aniState = AniState::Stoped;
    if (AniTween) AniTween.Pause();
}

void PopOutAnimation::Kill() {
    aniState = AniState::Killed;
    if (AniTween) {
        AniTween.Kill();
        AniTween = Tween();
    }
}

void PopOutAnimation::OnDisable() {
    Kill();
    Reset();
}

void PopOutAnimation::OnDestroy() {
    Kill();
    Reset();
}

void PopOutAnimation::PlayAni() {
    TarTrf->SetLocalScale(Vector3(0.0f));
    AniTween = Tweens::Scale(TarTrf, kOvershoot, kGrowTime);
    AniTween.OnComplete([this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired()) return;
        AniTween = Tweens::Scale(TarTrf, 1.0f, kSettleTime);
    });
}

void PopOutAnimation::Reset() { TarTrf->SetLocalScale(Vector3(1.0f)); }

}  // namespace tumblo
