#pragma once
// The hint's hand: the tutorial's hand (UIPrefab\HandTip) showing one move over and over
// until the hint is hidden. A swipe: the hand of its axis slides the swipe's way (1 s) and
// fades (0.5 s), as in the tutorial. Restart: the vertical hand, turned to point down,
// presses onto the Restart button from above in the same rhythm. A step runs only while
// the hint's root is shown; hiding it kills the animation and puts the hands back as the
// template lays them out.
#include <string>

#include "anim/HandTipAnimation.h"
#include "core/FingerDir.h"
#include "anim/TweenedAnimation.h"
#include "platform/Math.h"

namespace tumblo {

class CanvasGroup;
class GameObject;
class Transform;

class HintHandAnimation : public TweenedAnimation {
public:
    HintHandAnimation(GameObject* root, GameObject* horizontalTip, GameObject* verticalTip);

    // What the hand shows, from the next start of the animation on: a swipe, or the press
    // onto Restart.
    void SetSwipe(FingerDir swipe) {
        Swipe = swipe;
        Restart = false;
    }
    void SetRestart() { Restart = true; }

    FingerDir Swipe = FingerDir::Right;
    bool Restart = false;
    GameObject* HandTip1 = nullptr;  // "LeftToRight"
    GameObject* HandTip2 = nullptr;  // "DowToUp"
    Transform* HandTrf1 = nullptr;
    Transform* HandTrf2 = nullptr;
    CanvasGroup* Group1 = nullptr;
    CanvasGroup* Group2 = nullptr;

    // The tutorial's ends of the two slides, in the hints' local units.
    static constexpr float kLowY = -50.0f;
    static constexpr float kHighY = 20.0f;
    static constexpr float kLeftX = -20.0f;
    static constexpr float kRightX = 50.0f;
    // The press onto Restart: from this far above the button's top edge down to it.
    static constexpr float kPressFrom = -12.0f;
    static constexpr float kSlideTime = HandTipAnimation::kSlideTime;
    static constexpr float kFadeTime = HandTipAnimation::kFadeTime;

protected:
    void StartAni() override { Step(); }
    void Restore() override;

private:
    // One slide and fade, then the next.
    void Step();

    Vector3 tip2Scale_{1.0f};
    GameObject* trail2_ = nullptr;
};

}  // namespace tumblo
