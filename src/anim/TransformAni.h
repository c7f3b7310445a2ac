#pragma once
// An endless bob with a slow spin: the object rises 5 units and sinks back, 2 s each way,
// while its Euler angles turn by (0, -1, 1) degrees every frame. Stopping halts both;
// killing leaves the object where it is.
#include "anim/TweenedAnimation.h"
#include "platform/Math.h"

namespace tumblo {

class GameObject;

class TransformAni : public TweenedAnimation {
public:
    explicit TransformAni(GameObject* obj);

    void Update() override;

    Vector3 OriWorldPos{0.0f};
    Vector3 OriLocalPos{0.0f};

    static constexpr float kRise = 5.0f;
    static constexpr float kHalfTime = 2.0f;

protected:
    void StartAni() override { PlayAni(); }

private:
    void PlayAni();
};

}  // namespace tumblo
