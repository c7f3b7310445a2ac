#include "anim/ScaleAni.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace tumblo {

ScaleAni::ScaleAni(GameObject* obj) : TweenedAnimation(obj, "ScaleAni") {}

// Each half starts from wherever the scale is, so a pulse killed midway and played again
// grows from that size.
void ScaleAni::PlayAni() {
    AniTween = Tweens::Scale(TarTrf, kPeak, kHalfTime);
    AniTween.OnComplete(WhileAlive([this] {
        AniTween = Tweens::Scale(TarTrf, 1.0f, kHalfTime);
        AniTween.OnComplete(WhileAlive([this] { PlayAni(); }));
    }));
}

void ScaleAni::Reset() { TarTrf->SetLocalScale(Vector3(1.0f)); }

}  // namespace tumblo
