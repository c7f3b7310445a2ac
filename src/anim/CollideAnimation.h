#pragma once
// The block's landing: the pivot on the side the block hit squashes to 0.85 on the slide
// axis, bulging a little across it and upwards, fast as it hits (Ease::Out), and springs
// back (Ease::InOut), 0.085 s each way. One instance serves all four pivots; it always
// restores the scale captured from the first pivot.
#include "anim/MoveAniDir.h"
#include "anim/TweenedAnimation.h"
#include "platform/Math.h"

namespace tumblo {

class GameObject;

class CollideAnimation : public TweenedAnimation {
public:
    explicit CollideAnimation(GameObject* obj);

    // Aims the next bump at another pivot; the captured scale stays.
    void ResetTarget(GameObject* obj);
    void SetAniDir(MoveAniDir dir) { AniDir_ = dir; }

    Vector3 TrfOriScale{1.0f};

    static constexpr float kSquash = 0.85f;
    static constexpr float kBulge = 1.06f;  // of the captured scale, on the other two axes
    static constexpr float kHalfTime = 0.085f;

protected:
    void StartAni() override { CollideAni(); }
    // The block kills the bump before every move, so a bump cut short must not leave the
    // pivot squashed.
    void OnKilled() override { Reset(); }
    void Restore() override { Reset(); }

private:
    MoveAniDir AniDir() const { return AniDir_; }
    void CollideAni();
    void Reset();

    MoveAniDir AniDir_ = MoveAniDir::LeftOrRight;
};

}  // namespace tumblo
