#pragma once
// The block's bump: the pivot on the side the block hit squashes to 0.85 on the slide axis
// and springs back, 0.085 s each way. One instance serves all four pivots; it always
// restores the scale captured from the first pivot.
#include <memory>

#include "anim/AnimationBase.h"
#include "anim/MoveAniDir.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace tumblo {

class GameObject;
class Transform;

class CollideAnimation : public AnimationBase {
public:
    explicit CollideAnimation(GameObject* obj);

    // Aims the next bump at another pivot; the captured scale stays.
    void ResetTarget(GameObject* obj);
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

    static constexpr float kSquash = 0.85f;
    static constexpr float kHalfTime = 0.085f;

private:
    MoveAniDir AniDir() const { return AniDir_; }
    void CollideAni();
    void Reset();

    MoveAniDir AniDir_ = MoveAniDir::LeftOrRight;
    // Tween callbacks hold a weak view of this, so a callback that outlives the animation
    // does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tumblo
