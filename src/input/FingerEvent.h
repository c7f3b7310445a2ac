#pragma once
// The swipe area of the play screen. A swipe is recognised while the finger moves: once
// it is 10 canvas units from the reference point along x or y a direction goes to every
// receiver and the reference point moves to the finger.
//
// A long drag would emit its direction again every 10 units, but a second swipe in the
// direction just taken can never move the block (it slides until it is stopped), and the
// copies would fill the play screen's queue ahead of the player's next real swipe. So a
// touch does not emit the direction it emitted last, unless a receiver dropped that one
// (DirectionDropped); the reference point moves on all the same.
#include <functional>
#include <vector>

#include "core/FingerDir.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/UI.h"

namespace tumblo {

class FingerEvent : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    TUMBLO_COMPONENT(FingerEvent)

    static constexpr float kThreshold = 10.0f;  // canvas units

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void Update() override;

    void ClearEvent() { OnTouchFinished.clear(); }
    // Called by a receiver that could not take the direction it is being given: the same
    // touch may then emit that direction again.
    void DirectionDropped() { lastEmitted_ = FingerDir::None; }

    static FingerDir GetFingerDir(const Vector3& startPos, const Vector3& endPos);
    // A screen point in the local coordinates of the overlay canvas's rectangle: through
    // the event's press camera, or through the panel manager's UI camera.
    static Vector2 FingerPosInRect(const PointerEventData& eventData);
    static Vector2 FingerPosInRect(const Vector2& screenPos);
    // The event's screen point on the plane of the canvas, in world space.
    static Vector3 FingerPosInWorld(const PointerEventData& eventData);

    void Fields(FieldVisitor& v) override;

    bool IsLocked = false;
    std::vector<std::function<void(FingerDir)>> OnTouchFinished;
    Vector2 StartPos{0.0f};
    bool IsCanMove = false;

private:
    FingerDir lastEmitted_ = FingerDir::None;  // by the touch under way
};

}  // namespace tumblo
