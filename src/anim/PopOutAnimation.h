#pragma once
// A popup body grows from nothing to 1.15 in 0.2 s and settles at 1 in 0.15 s. It stays
// Playing when done, so a further Play does nothing until the popup is hidden: hiding
// disables the body's registry, which kills the pop-out and leaves the body at scale 1.
#include <memory>

#include "anim/AnimationBase.h"
#include "platform/Tween.h"

namespace tumblo {

class GameObject;
class Transform;

class PopOutAnimation : public AnimationBase {
public:
    explicit PopOutAnimation(GameObject* obj);

    void Play() override;
    void Stop() override;
    void Kill() override;
    void Update() override {}
    void FixedUpdate() override {}
    void OnDisable() override;
    void OnDestroy() override;

    Transform* TarTrf = nullptr;
    Tween AniTween;

    static constexpr float kOvershoot = 1.15f;
    static constexpr float kGrowTime = 0.2f;
    static constexpr float kSettleTime = 0.15f;

private:
    void PlayAni();
    void Reset();

    // Tween callbacks hold a weak view of this, so a callback that outlives the animation
    // does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tumblo
