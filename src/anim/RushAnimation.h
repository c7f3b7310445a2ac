#pragma once
// The block's stretch along its axis of travel (1.15 along, 0.85 across, over 0.1 s). It
// is registered on the block but nothing plays it; its disable handling still restores
// the block's scale.
#include "anim/MoveAniDir.h"
#include "anim/TweenedAnimation.h"
#include "platform/Math.h"

namespace tumblo {

class GameObject;

class RushAnimation : public TweenedAnimation {
public:
    explicit RushAnimation(GameObject* obj);

    void SetAniDir(MoveAniDir dir) { AniDir_ = dir; }

    Vector3 TrfOriScale{1.0f};

    static constexpr float kStretch = 1.15f;
    static constexpr float kThin = 0.85f;
    static constexpr float kTime = 0.1f;

protected:
    void StartAni() override { RushAni(); }
    // A stretch cut short must not leave the block deformed.
    void OnKilled() override { Reset(); }
    // Nothing plays the stretch, yet hiding the block still sets its scale back.
    void Restore() override { Reset(); }

private:
    MoveAniDir AniDir() const { return AniDir_; }
    void RushAni();
    void Reset();

    MoveAniDir AniDir_ = MoveAniDir::LeftOrRight;
};

}  // namespace tumblo
