#pragma once
// The common shape of our scripted animations: each drives one transform through a chain
// of tweens, of which it holds only the one running now. Play resumes that tween after a
// Stop and otherwise builds the chain afresh from the current scene; Kill ends it without
// running its completion, so no later step of the chain starts. Reaching the end of the
// chain changes nothing: a finished one-shot still reads Playing until it is killed.
// Hiding or destroying the object kills the animation and then lets the class put back
// what it changed, so the next showing starts clean.
#include <memory>
#include <string>

#include "anim/AnimationBase.h"
#include "platform/Tween.h"

namespace tumblo {

class GameObject;
class Transform;

class TweenedAnimation : public AnimationBase {
public:
    void Play() override;
    void Stop() override;
    void Kill() override;
    void Update() override {}
    void FixedUpdate() override {}
    void OnDisable() override;
    void OnDestroy() override;

    Transform* TarTrf = nullptr;
    Tween AniTween;

protected:
    // Throws when there is no target: an animation without one has nothing to drive.
    TweenedAnimation(GameObject* target, const std::string& id);

    // Builds the first tween of the chain from the current scene.
    virtual void StartAni() = 0;
    // Runs at the end of every Kill, for animations whose target must not be left
    // half-squashed when cut short.
    virtual void OnKilled() {}
    // Runs after the Kill when the object is hidden or destroyed.
    virtual void Restore() {}

    // Wraps a tween callback so that it does nothing once this animation is gone: the
    // tween library may still call it after the last owner has dropped the animation.
    template <class F>
    auto WhileAlive(F step) const {
        return [alive = std::weak_ptr<int>(alive_), step = std::move(step)] {
            if (!alive.expired()) step();
        };
    }

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tumblo
