#pragma once
// An endless pulse: the uniform scale goes to 1.1 and back to 1.0, 0.25 s each way, until
// killed. Nothing in the game uses it yet; it is kept for widgets that want attention.
#include <memory>

#include "anim/AnimationBase.h"
#include "platform/Tween.h"

namespace tumblo {

class GameObject;
class Transform;

class ScaleAni : public AnimationBase {
public:
    explicit ScaleAni(GameObject* obj);

    void Play() override;
    void Stop() override;
    void Kill() override;
    void Update() override {}
    void FixedUpdate() override {}
    void OnDisable() override;
    void OnDestroy() override;

    Transform* TarTrf = nullptr;
    Tween AniTween;

    static constexpr float kPeak = 1.1f;
    static constexpr float kHalfTime = 0.25f;

private:
    void PlayAni();
    void Reset();

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tumblo
