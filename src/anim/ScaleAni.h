#pragma once
// An endless pulse: the uniform scale goes to 1.1 and back to 1.0, 0.25 s each way, until
// killed. Nothing in the game uses it yet; it is kept for widgets that want attention.
#include "anim/TweenedAnimation.h"

namespace tumblo {

class GameObject;

class ScaleAni : public TweenedAnimation {
public:
    explicit ScaleAni(GameObject* obj);

    static constexpr float kPeak = 1.1f;
    static constexpr float kHalfTime = 0.25f;

protected:
    void StartAni() override { PlayAni(); }
    void Restore() override { Reset(); }

private:
    void PlayAni();
    void Reset();
};

}  // namespace tumblo
