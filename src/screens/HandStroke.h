#pragma once
// The touch of the tutorial's and the hint's hand: on each hint object of UIPrefab\HandTip
// ("LeftToRight", "DowToUp"), beside its "Hand". It only watches the hand that the hand's
// animation (HandTipAnimation, HintHandAnimation) moves and fades, and draws what a finger
// on glass does:
//   - the press: as a stroke begins (the object is shown, or its group comes back to full
//     alpha), the finger presses in (the hand shrinks a little about its fingertip) and a
//     ripple ("Ripple") rings out from where it touched (with less motion asked for, it
//     only fades there); the hand lets go as it fades;
//   - the trail ("Trail"): a streak from where the finger touched to where it is now, so
//     that the move reads as a swipe.
// The template places the trail and the ripple beside the hand: where they stand from it
// there is where they stand from the fingertip.
// A hint object whose trail is hidden shows a tap (the hint's press onto Restart): the
// finger touches, and ripples, where it stops.
#include "platform/Component.h"
#include "platform/Math.h"

namespace tumblo {

class CanvasGroup;
class Image;
class RectTransform;
class Transform;

class HandStroke : public Component {
public:
    TUMBLO_COMPONENT(HandStroke)

    static constexpr float kPressTime = 0.1f;      // seconds for the finger to press in
    static constexpr float kPressedScale = 0.9f;   // the hand's size while it touches
    static constexpr float kRippleTime = 0.45f;    // the ripple's life
    static constexpr float kRippleFrom = 0.35f;    // its size at the touch, against the template's
    static constexpr float kRippleTo = 1.25f;      // and as it dies away
    static constexpr float kTrailLead = 2.0f;      // the trail runs on under the fingertip (local units)

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Seconds since the finger touched; negative before it has in this stroke.
    float SinceTouch() const { return sinceTouch_; }

private:
    void Touch(Vector3 at);
    void Restore();

    Transform* hand_ = nullptr;
    CanvasGroup* group_ = nullptr;
    RectTransform* trail_ = nullptr;
    Transform* ripple_ = nullptr;
    Image* rippleImage_ = nullptr;
    float rippleAlpha_ = 1.0f;  // the template's
    Vector2 trailSize_{0.0f};
    // Where the trail and the ripple stand from the fingertip, as the template has them
    // beside the hand: under the round of the finger, a little above the point that touches.
    Vector2 trailOffset_{0.0f};
    Vector2 rippleOffset_{0.0f};

    bool fresh_ = true;     // shown since the last frame: a stroke begins
    float lastAlpha_ = 1.0f;
    Vector3 last_{0.0f};    // the fingertip at the last frame
    Vector3 start_{0.0f};   // where this stroke began
    bool moved_ = false;
    float sinceTouch_ = -1.0f;
};

}  // namespace tumblo
