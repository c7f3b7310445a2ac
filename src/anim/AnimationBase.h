#pragma once
// A small scripted animation, held by the AnimationMgr registries of scene objects under
// its AnimationID. One object may sit in several registries at once (the block's bump
// serves four pivots), so registries share ownership.
#include <functional>
#include <string>

#include "anim/AniState.h"

namespace tumblo {

class AnimationBase {
public:
    AnimationBase() = default;
    virtual ~AnimationBase() = default;
    AnimationBase(const AnimationBase&) = delete;
    AnimationBase& operator=(const AnimationBase&) = delete;

    virtual void Play() { aniState = AniState::Playing; }
    virtual void Stop() { aniState = AniState::Stoped; }
    virtual void Kill() { aniState = AniState::Killed; }
    virtual void Update() = 0;
    virtual void FixedUpdate() = 0;
    virtual void OnDisable() = 0;
    virtual void OnDestroy() = 0;

    void SetUpdateAct(std::function<void()> act) { UpdateAct_ = std::move(act); }
    void SetCompletedAct(std::function<void()> act) { CompletedAct_ = std::move(act); }

    const std::string& AnimationID() const { return AnimationID_; }
    // Read-only view of the state for callers outside the class (tests, tools).
    AniState State() const { return aniState; }

protected:
    const std::function<void()>& UpdateAct() const { return UpdateAct_; }
    const std::function<void()>& CompletedAct() const { return CompletedAct_; }
    void SetAnimationID(const std::string& id) { AnimationID_ = id; }

    AniState aniState = AniState::Waiting;

private:
    std::function<void()> UpdateAct_;
    std::function<void()> CompletedAct_;
    std::string AnimationID_;
};

}  // namespace tumblo
