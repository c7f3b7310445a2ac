#pragma once
// The block's stretch along its axis of travel (1.15 along, 0.85 across, over 0.1 s). It
// is registered on the block but nothing plays it; its disable handling still restores
// the block's scale.
#include <memory>

#include "anim/AnimationBase.h"
#include "anim/MoveAniDir.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace tumblo {

class GameObject;
class Transform;

class RushAnimation : public AnimationBase {
public:
    explicit RushAnimation(GameObject* obj);

    void SetAniDir(MoveAniDir dir) { AniDir_ = dir; }

    void Play() override;
    void Stop() override;
    void Kill() override;
    void Update() override {}
    void FixedUpdate() override {}
    void OnDisable() override;
    void OnDestroy() override;

    Transform* TarTrf = nullptr;
    Tween AniTween;
    Vector3 TrfOriScale{1.0f};

    static constexpr float kStretch = 1.15f;
    static constexpr float kThin = 0.85f;
    static constexpr float kTime = 0.1f;

private:
    MoveAniDir AniDir() const { return AniDir_; }
    void RushAni();
    void Reset();

    MoveAniDir AniDir_ = MoveAniDir::LeftOrRight;
};

}  // namespace tumblo
