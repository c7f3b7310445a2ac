#pragma once
// The swipe hint: a hand slides left to right (1 s) and fades (0.5 s), then a second hand
// slides bottom to top (1 s) and fades (0.5 s). With LoopState set the 3 s cycle repeats;
// without it the hint root hides itself at the end, which kills the animation through the
// root's registry. A cycle runs only while the root is active in the scene. Given one hand
// (SetOnlyHand), every step shows that hand: the tutorial teaches one swipe at a time.
#include <cstdint>

#include "anim/TweenedAnimation.h"

namespace tumblo {

class CanvasGroup;
class GameObject;
class Transform;

class HandTipAnimation : public TweenedAnimation {
public:
    // Throws when a hint object lacks its child "Hand" or its CanvasGroup.
    HandTipAnimation(GameObject* root, GameObject* horizontalTip, GameObject* verticalTip);

    void SetLoopState(bool loop) { LoopState_ = loop; }
    // 0: only the horizontal hand, 1: only the vertical one, -1: both in turn. Set before
    // every start, as LoopState is: hiding the hint puts it back to both.
    void SetOnlyHand(int32_t hand) { onlyHand_ = hand; }

    GameObject* HandTip1 = nullptr;
    GameObject* HandTip2 = nullptr;
    Transform* HandTrf1 = nullptr;
    Transform* HandTrf2 = nullptr;
    CanvasGroup* Group1 = nullptr;
    CanvasGroup* Group2 = nullptr;
    float LowY = -50.0f;
    float HighY = 20.0f;
    float LeftX = -20.0f;
    float RightX = 50.0f;
    int32_t HandAniState = 0;  // 0: the horizontal hand comes next, 1: the vertical one

    static constexpr float kSlideTime = 1.0f;
    static constexpr float kFadeTime = 0.5f;

    // The parts of one of the template's hands that every animation of a hand moves: its
    // child "Hand" and its CanvasGroup. Throws naming `owner` when one is missing.
    static Transform* HandOf(GameObject* tip, const char* owner);
    static CanvasGroup* GroupOf(GameObject* tip, const char* owner);

protected:
    void StartAni() override { HandAni(); }
    // Hiding the hint ends the cycle; the next showing starts again with the horizontal hand.
    void Restore() override;

private:
    bool LoopState() const { return LoopState_; }
    // One step of the cycle (one hand); also the start routine.
    void HandAni();

    bool LoopState_ = false;
    int32_t onlyHand_ = -1;
};

}  // namespace tumblo
