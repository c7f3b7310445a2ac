#include "anim/ScaleAni.h"

#include <stdexcept>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace tumblo {

ScaleAni::ScaleAni(GameObject* obj) {
    if (obj == nullptr) throw std::invalid_argument("ScaleAni: no target object");
    TarTrf = obj->transform();
    SetAnimationID("ScaleAni");
}

void ScaleAni::Play() {
    if (aniState == AniState::Playing) return;
    if (aniState == AniState::Stoped) {
        if (AniTween) AniTween.Play();
    } else {
        PlayAni();
    }
    aniState = AniState::Playing;
}

void ScaleAni::Stop() {
    aniState = AniState::Stoped;
    if (AniTween) AniTween.Pause();
}

void ScaleAni::Kill() {
    aniState = AniState::Killed;
    if (AniTween) {
        AniTween.Kill();
        AniTween = Tween();
    }
}

void ScaleAni::OnDisable() {
    Kill();
    Reset();
}

void ScaleAni::OnDestroy() {
    Kill();
    Reset();
}

// Each half starts from wherever the scale is, so a pulse killed midway and played again
// grows from that size.
void ScaleAni::PlayAni() {
    AniTween = Tweens::Scale(TarTrf, kPeak, kHalfTime);
    AniTween.OnComplete([this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired()) return;
        AniTween = Tweens::Scale(TarTrf, 1.0f, kHalfTime);
        AniTween.OnComplete([this, alive] {
            if (alive.expired()) return;
            PlayAni();
        });
    });
}

void ScaleAni::Reset() { TarTrf->SetLocalScale(Vector3(1.0f)); }

}  // namespace tumblo
