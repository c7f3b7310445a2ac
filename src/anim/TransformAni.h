#pragma once
// An endless bob with a slow spin: the object rises 5 units and sinks back, 2 s each way,
// while its Euler angles turn by (0, -1, 1) degrees every frame. Stopping halts both;
// killing leaves the object where it is.
#include <memory>

#include "anim/AnimationBase.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace tumblo {

class GameObject;
class Transform;

class TransformAni : public AnimationBase {
public:
    explicit TransformAni(GameObject* obj);

    void Play() override;
    void Stop() override;
    void Kill() override;
    void Update() override;
    void FixedUpdate() override {}
    void OnDisable() override;
    void OnDestroy() override;

    Transform* TarTrf = nullptr;
    Tween AniTween;
    Vector3 OriWorldPos{0.0f};
    Vector3 OriLocalPos{0.0f};

    static constexpr float kRise = 5.0f;
    static constexpr float kHalfTime = 2.0f;

private:
    void PlayAni();

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tumblo
