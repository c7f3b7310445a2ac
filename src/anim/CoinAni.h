#pragma once
// The coin's animation slot: it takes part in the registry like any animation but moves
// nothing yet (the coin reward has no artwork in this game).
#include "anim/AnimationBase.h"
#include "platform/Tween.h"

namespace tumblo {

class GameObject;
class Transform;

class CoinAni : public AnimationBase {
public:
    explicit CoinAni(GameObject* obj);

    void Play() override;
    void Stop() override;
    void Kill() override;
    void Update() override {}
    void FixedUpdate() override {}
    void OnDisable() override { Kill(); }
    void OnDestroy() override { Kill(); }

    Transform* TarTrf = nullptr;
    Tween AniTween;

private:
    void PlayAni() {}
    void Reset() {}
};

}  // namespace tumblo
