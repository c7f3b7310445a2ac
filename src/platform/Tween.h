#pragma once
// Tweens and delayed calls on the engine clock. Tweens are linear unless given an ease, and
// have no delay or loop of their own; repetition is built by starting the next tween from a
// completion callback. A tween is due on the first frame whose time has reached its end; due
// callbacks run in order of due time (ties: creation order). A tween started inside a
// callback starts at that frame's time. Handles stay valid to call after the tween ended.
#include <cstdint>
#include <functional>

#include "platform/Math.h"

namespace tumblo {

class Transform;
class CanvasGroup;

class Tween {
public:
    Tween() = default;

    // The tween exists and has neither completed nor been killed.
    bool IsActive() const;
    bool IsPlaying() const;  // active and not paused

    void Pause();
    void Play();  // resumes a paused tween where it stopped
    // Ends the tween where it stands; its completion callback does not run.
    void Kill();
    // Jumps to the end value and runs the completion callback.
    void Complete();
    // Replaces the completion callback.
    Tween& OnComplete(std::function<void()> callback);
    // Shapes the tween's course: at a share t of its time it stands at curve(t) of the way
    // (curve(0) = 0, curve(1) = 1; it may overshoot between). The end is exact either way.
    Tween& SetEase(float (*curve)(float));

    uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

    explicit Tween(uint64_t id) : id_(id) {}

private:
    uint64_t id_ = 0;
};

namespace Tweens {

Tween LocalMove(Transform* target, const Vector3& to, float duration);
Tween LocalMoveX(Transform* target, float to, float duration);
Tween LocalMoveY(Transform* target, float to, float duration);
Tween LocalMoveZ(Transform* target, float to, float duration);
Tween Scale(Transform* target, const Vector3& to, float duration);  // local scale
Tween Scale(Transform* target, float to, float duration);           // all three axes
Tween Fade(CanvasGroup* target, float to, float duration);          // group alpha
// A number running from `from` to `to`, handed to `apply` at every frame and at the end.
// `key` is what it animates (a colour's owner, say), for CompleteAll and KillAll. `apply`
// must not start, kill or complete tweens.
Tween Value(const void* key, float from, float to, float duration, std::function<void(float)> apply);
// A call after `delay` seconds of the one clock (there is no time scale).
Tween DelayedCall(float delay, std::function<void()> callback);

// Completes at once every tween of that target (a Transform* or CanvasGroup*), without
// running their callbacks. Returns how many.
int CompleteAll(const void* target);
// Kills every tween of that target (used when the target is destroyed).
int KillAll(const void* target);
int ActiveCount();

}  // namespace Tweens

}  // namespace tumblo
