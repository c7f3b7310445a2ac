#include "anim/TransformAni.h"

#include <stdexcept>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace tumblo {

TransformAni::TransformAni(GameObject* obj) {
    if (obj == nullptr) throw std::invalid_argument("TransformAni: no target object");
    TarTrf = obj->transform();
    OriWorldPos = TarTrf->position();
    OriLocalPos = TarTrf->localPosition();
    SetAnimationID("TransformAni");
}

void TransformAni::Play() {
    if (aniState == AniState::Playing) return;
    if (aniState == AniState::Stoped) {
        if (AniTween) AniTween.Play();
    } else {
        PlayAni();
    }
    aniState = AniState::Playing;
}

void TransformAni::Stop() {
    aniState = AniState::Stoped;
    if (AniTween) AniTween.Pause();
}

void TransformAni::Kill() {
    aniState = AniState::Killed;
    if (AniTween) {
        AniTween.Kill();
        AniTween = Tween();
    }
}

// A fixed step per frame, whatever the frame's length: the spin is decoration.
void TransformAni::Update() {
    if (aniState != AniState::Playing) return;
    TarTrf->SetLocalEulerAngles(TarTrf->localEulerAngles() + Vector3(0.0f, -1.0f, 1.0f));
}

void TransformAni::OnDisable() { Kill(); }

void TransformAni::OnDestroy() { Kill(); }

void TransformAni::PlayAni() {
    AniTween = Tweens::LocalMove(TarTrf, OriLocalPos + Vector3(0.0f, kRise, 0.0f), kHalfTime);
    AniTween.OnComplete([this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired()) return;
        AniTween = Tweens::LocalMove(TarTrf, OriLocalPos, kHalfTime);
        AniTween.OnComplete([this, alive] {
            if (alive.expired()) return;
            PlayAni();
        });
    });
}

}  // namespace tumblo
