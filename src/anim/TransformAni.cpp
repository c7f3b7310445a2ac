/*
 * Moves a transform up and down between two local positions in an endless chain of tweens, while
 * Update turns it frame by frame in the Playing state only.
 */
#include "anim/TransformAni.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace tumblo {

TransformAni::TransformAni(GameObject* obj)
    : TweenedAnimation(obj, "TransformAni"), OriWorldPos(TarTrf->position()), OriLocalPos(TarTrf->localPosition()) {}

// A fixed step per frame, whatever the frame's length: the spin is decoration.
void TransformAni::Update() {
    if (aniState != AniState::Playing) return;
    TarTrf->SetLocalEulerAngles(TarTrf->localEulerAngles() + Vector3(0.0f, -1.0f, 1.0f));
}

void TransformAni::PlayAni() {
    // Both ends derive from the position saved at construction, so repeated cycles do not drift.
    AniTween = Tweens::LocalMove(TarTrf, OriLocalPos + Vector3(0.0f, kRise, 0.0f), kHalfTime);
    AniTween.OnComplete(WhileAlive([this] {
        AniTween = Tweens::LocalMove(TarTrf, OriLocalPos, kHalfTime);
        AniTween.OnComplete(WhileAlive([this] { PlayAni(); }));
    }));
}

}  // namespace tumblo
