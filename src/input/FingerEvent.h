#pragma once
// The swipe area of the play screen. A swipe is recognised while the finger moves, and one
// stroke is one move: the block slides until something stops it, so every extra direction
// a stroke emits is a move the player did not mean (and usually a restart).
//
// The first direction goes out once the finger is 10 canvas units from the press along x
// or y: the dominant axis of the whole travel so far (an exact diagonal is horizontal).
// After that the same touch emits again only for a deliberate turn: at least 60 units in a
// new direction since the turn began, with that axis at least twice the other over that
// stretch. The turn begins where the finger stopped heading the way it last emitted: the
// turn point follows the finger while the travel from it stays within 45 degrees of that
// direction. Hooks, thumb arcs, wobbles and diagonals are one move; a drawn L is two.
//
// A receiver that could not take a direction (a full queue) says so (DirectionDropped):
// the touch then stands as if it had not emitted it, and offers it again as it goes on.
#include <functional>
#include <vector>

#include "core/FingerDir.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/UI.h"

namespace tumblo {

class FingerEvent : public Component,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public ICatchDragHandler {
public:
    TUMBLO_COMPONENT(FingerEvent)

    // A touch stops being a tap exactly where it becomes a swipe.
    static constexpr float kThreshold = EventSystem::kTapTravel;  // canvas units
    static constexpr float kTurnTravel = 60.0f;                    // canvas units
    static constexpr float kTurnRatio = 2.0f;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    // A drag that started on a button of the play screen: a swipe from its press.
    void OnCatchDrag(PointerEventData& eventData) override { OnPointerDown(eventData); }
    void Update() override;

    void ClearEvent() { OnTouchFinished.clear(); }
    // Called by a receiver that could not take the direction it is being given.
    void DirectionDropped() { dropped_ = true; }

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
    Vector2 StartPos{0.0f};  // the press, in canvas units
    bool IsCanMove = false;

private:
    // The direction the finger at `p` now asks for, None when it asks for nothing new;
    // moves the turn point along.
    FingerDir NextDirection(const Vector2& p);
    void Emit(FingerDir d, const Vector2& p);

    FingerDir emitted_ = FingerDir::None;  // the last direction of the touch under way
    Vector2 turnStart_{0.0f};
    bool dropped_ = false;
};

}  // namespace tumblo
