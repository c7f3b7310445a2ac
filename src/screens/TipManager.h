#pragma once
// Decides when the swipe hint shows. It sits on the play screen's panel, so it starts when
// play first begins and re-reads the current level each time the play screen is shown.
//
// Level 1 is the tutorial, taught one swipe at a time until the level is won: the hand
// shows "right" while the block stands where the level starts, then, after the player's
// right, "up". A tap does not dismiss it; only a move of the block moves it on, and it
// comes back with the block (a restart). It gives way to an earned hint while that shows.
// On later levels one cycle plays after more than a minute without a touch; any touch
// hides it at once.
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

    // The lessons of the tutorial: which hand the HandTipAnimation shows.
    static constexpr int32_t kLessonRight = 0;
    static constexpr int32_t kLessonUp = 1;
    // The hint panel's line under the hands ("SWIPE TO PAINT EVERY TILE"), and the height
    // of its middle above the screen's bottom (canvas units), as the dead end's notice.
    static constexpr const char* kTipText = "TipText";
    static constexpr float kTipLine = 400.0f;

private:
    void ResetIdle();
    void PlaceTipLine();
    // On level 1 (not the daily level).
    static bool Teaching();
    // Shows the lesson for the board as it stands, or none.
    void Teach();
    int32_t lesson_ = -1;  // the lesson shown, -1 none
    // The idle time is summed in whole microseconds, as the engine clock counts, so that
    // "more than a minute" is the same frame on every run.
    int64_t idleMicros_ = 0;
};

}  // namespace tumblo
