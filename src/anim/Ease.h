#pragma once
// Ease curves for tweens (Tween::SetEase): each takes the share of a tween's time gone,
// 0..1, to the share of its way covered, with 0 at 0 and 1 at 1.
namespace tumblo::Ease {

// The block's speed as it sets off and as it arrives, as a share of its mean speed: it
// eases in and out, but never from a standstill, so a swipe answers in its first frame.
inline constexpr float kEndSpeed = 0.35f;

// Eased in and out, symmetric about the middle (a cubic: kEndSpeed at both ends, at most
// 1.5 - kEndSpeed / 2 of the mean speed in the middle). The block's slides and leans.
float InOut(float s);
// The share of the time at which InOut has covered the share u of the way.
float InOutTime(float u);
// A throw against gravity and the fall back: slowing to a stop, and speeding from one.
float Out(float s);
float In(float s);

}  // namespace tumblo::Ease
