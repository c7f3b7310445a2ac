#include "anim/CoinAni.h"

#include <stdexcept>

#include "platform/GameObject.h"

namespace tumblo {

CoinAni::CoinAni(GameObject* obj) {
    if (obj == nullptr) throw std::invalid_argument("CoinAni: no target object");
    TarTrf = obj->transform();
    SetAnimationID("CoinAni");
}

void CoinAni::Play() {
    if (aniState == AniState::Playing) return;
    if (aniState == AniState::Stoped) {
        if (AniTween) AniTween.Play();
    } else {
        PlayAni();
    }
    aniState = AniState::Playing;
}

void CoinAni::Stop() {
    aniState = AniState::Stoped;
    if (AniTween) AniTween.Pause();
}

void CoinAni::Kill() {
    aniState = AniState::Killed;
    if (AniTween) {
        AniTween.Kill();
        AniTween = Tween();
    }
}

}  // namespace tumblo
