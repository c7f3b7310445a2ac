#pragma once
// A popup body grows from nothing to 1.15 in 0.2 s and settles at 1 in 0.15 s. It stays
// Playing when done, so a further Play does nothing until the popup is hidden: hiding
// disables the body's registry, which kills the pop-out and leaves the body at scale 1.
#include "anim/TweenedAnimation.h"

namespace tumblo {

class GameObject;

class PopOutAnimation : public TweenedAnimation {
public:
    explicit PopOutAnimation(GameObject* obj);

    static constexpr float kOvershoot = 1.15f;
    static constexpr float kGrowTime = 0.2f;
    static constexpr float kSettleTime = 0.15f;

protected:
    void StartAni() override { PlayAni(); }
    // A pop-out cut short by closing the popup must not leave it shrunk.
    void Restore() override { Reset(); }

private:
    void PlayAni();
    void Reset();
};

}  // namespace tumblo
