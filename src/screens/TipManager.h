#pragma once
// Decides when the swipe hint shows. It sits on the play screen's panel, so it starts when
// play first begins and re-reads the current level each time the play screen is shown.
// On level 1 the hint loops from the start until the first touch; on later levels one
// cycle plays after more than a minute without a touch. Any touch hides it at once.
#include <cstdint>
#include <memory>

#include "platform/Component.h"

namespace tumblo {

class GameObject;
class HandTipAnimation;

class TipManager : public Component {
public:
    TUMBLO_COMPONENT(TipManager)

    static constexpr int64_t kIdleMicros = 60'000'000;  // a minute without a touch

    void SetHandTipLoop();
    void SetHandTipAutoKill();

    void OnEnable() override;
    void Start() override;
    void Update() override;

    GameObject* HandTipObj = nullptr;
    float NoOperateTime = 0.0f;  // seconds since the last touch
    int32_t CurLevel = 0;
    std::shared_ptr<HandTipAnimation> HandAni;

private:
    void ResetIdle();
    // The idle time is summed in whole microseconds, as the engine clock counts, so that
    // "more than a minute" is the same frame on every run.
    int64_t idleMicros_ = 0;
};

}  // namespace tumblo
