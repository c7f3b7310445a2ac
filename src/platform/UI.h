#pragma once
// The 2D overlay toolkit: canvases, UI rectangles, labels, images, group alpha, a scroll
// rectangle, and pointer events delivered through a hit test in drawing order.
//
// Canvas units are those of a 1080x1920 portrait reference, scaled to match the screen
// width: the root canvas is always 1080 units wide and 1080 * height / width units tall.
// Canvas and rectangle coordinates grow right and up.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace tumblo {

class Camera;
class GameObject;

struct Rect {
    float x = 0.0f;  // left edge, local to the rectangle's pivot
    float y = 0.0f;  // bottom edge
    float width = 0.0f;
    float height = 0.0f;
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

// A UI rectangle, placed by anchors in its parent's rectangle (Unity-style): the anchored
// position is the pivot's offset from the anchor reference point lerp(anchorMin, anchorMax,
// pivot) of the parent rectangle; the size is sizeDelta plus the anchors' spread.
class RectTransform : public Component {
public:
    TUMBLO_COMPONENT(RectTransform)

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchoredPosition{0.0f, 0.0f};

    // Width and height in canvas units.
    Vector2 size() const;
    // In local coordinates (origin at the pivot).
    Rect rect() const;
    // Sets the size keeping the anchors (sizeDelta follows).
    void SetSize(const Vector2& size);
    // Where the anchor reference point lies in the parent's local coordinates.
    Vector2 AnchorReference() const;

    void Awake() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;
};

// A drawing root of the overlay. The root canvas is drawn by `worldCamera` at
// `planeDistance` in front of it; a nested canvas (added at run time, e.g. for depth
// fixes) draws its subtree with its own sorting order when `overrideSorting` is set.
class Canvas : public Component {
public:
    TUMBLO_COMPONENT(Canvas)

    Camera* worldCamera = nullptr;
    float planeDistance = 100.0f;
    int32_t sortingOrder = 0;
    bool overrideSorting = false;

    bool isRootCanvas() const;
    // The canvas size in canvas units (root) for the current screen.
    static Vector2 ReferenceSize();

    void Awake() override;
    void Update() override;  // follows the camera and the screen size
    void Fields(FieldVisitor& v) override;
};

// Makes a canvas's graphics hit-testable.
class GraphicRaycaster : public Component {
public:
    TUMBLO_COMPONENT(GraphicRaycaster)
};

// A drawn rectangle element; `raycastTarget` makes it take pointer events.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    void Fields(FieldVisitor& v) override;
};

// A filled rectangle in its colour, or a vector shape filling it: `shape` names a shape
// file of the resources ("Shapes\\Hand", assets/Shapes/Hand.svg; engine/assets/ShapeFile.h
// tells the format), fitted to the rectangle and drawn anti-aliased at its size on screen.
// The hit test still takes the whole rectangle. A shape that cannot be read is reported
// when the image is created, and nothing is drawn for it.
class Image : public Graphic {
public:
    TUMBLO_COMPONENT(Image)
    std::string shape;
    void Awake() override;
    void Fields(FieldVisitor& v) override;
};

enum class TextAnchor : int32_t {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A text label, drawn inside its rectangle. Not a hit-test target unless the template says.
class Text : public Graphic {
public:
    TUMBLO_COMPONENT(Text)
    Text() { raycastTarget = false; }

    std::string text;
    int32_t fontSize = 48;  // canvas units
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    void Fields(FieldVisitor& v) override;
};

// Group alpha: multiplies the alpha of everything below; can stop hit tests below.
class CanvasGroup : public Component {
public:
    TUMBLO_COMPONENT(CanvasGroup)
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;
};

// What a pointer event carries. Positions are screen pixels, origin bottom-left.
struct PointerEventData {
    int32_t pointerId = 0;
    Vector2 position{0.0f};
    Vector2 pressPosition{0.0f};
    Vector2 delta{0.0f};
    Camera* pressEventCamera = nullptr;  // the camera of the canvas that took the press
    GameObject* pointerPress = nullptr;  // the object that took the pointer-down
    GameObject* pointerEnter = nullptr;  // the object under the pointer
    // The gesture may still end in a click: true from the press until the pointer leaves a
    // tap's travel. A handler whose press means something else (a list caught in its glide)
    // clears it.
    bool eligibleForClick = true;
    // A mouse-wheel step: lines, y positive down (towards the end of a list).
    Vector2 scrollDelta{0.0f};
};

// Pointer handler interfaces; a component implements those it wants. An event goes to the
// topmost hit graphic's nearest object (itself or an ancestor) that has a handler for it.
// Pointer-up goes to the object that took the pointer-down, wherever it is released; a
// click is a down and an up on the same object, with the pointer never further than a tap's
// travel (EventSystem::kTapTravel) from the press: a drag that starts on a button is no
// press of it.
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
    // False while the handler has nothing to do with drags (a relay with no drag handler
    // bound): a drag then goes on up the hierarchy, or to a drag catcher, as if it were not
    // there.
    virtual bool TakesDrags() const { return true; }
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
// A mouse-wheel step over the object.
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
// The drag area of a whole screen. Besides the presses on itself, it takes the drags that
// start on anything of its own screen (its parent's subtree) drawn over it that takes no
// drags itself: a button, a label. Such a press is the button's while it stays a tap; once
// the pointer leaves a tap's travel, the button hears its pointer-up (no click follows), and
// this handler hears OnCatchDrag with the data of the press (position: where it went down),
// then the pointer-up of the gesture. Panels of other screens drawn over it (a popup, an
// advert) keep their presses: their drags never reach it.
struct ICatchDragHandler {
    virtual ~ICatchDragHandler() = default;
    virtual void OnCatchDrag(PointerEventData& eventData) = 0;
};

// A vertical or horizontal scroll rectangle: dragging moves `content`; after release it
// glides with `velocity`, slowing down, and stays inside the content's range.
class ScrollRect : public Component,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IPointerDownHandler,
                   public IScrollHandler {
public:
    TUMBLO_COMPONENT(ScrollRect)

    // A press on a list that glides faster than this (canvas units a second) only catches
    // it: the press makes no click of the item under the finger.
    static constexpr float kCaughtGlideSpeed = 20.0f;
    // How far one wheel line moves the content, in canvas units.
    static constexpr float kWheelLineUnits = 60.0f;

    RectTransform* content = nullptr;
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    Vector2 velocity{0.0f};

    using ValueChanged = std::function<void(const Vector2& normalizedPosition)>;
    // Called whenever the content moves (drag, glide, or a position set through SetContentPosition).
    void AddValueChangedListener(ValueChanged listener);
    // Moves the content (its anchored position) and reports the change.
    void SetContentPosition(const Vector2& anchoredPosition);
    Vector2 normalizedPosition() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    // The wheel moves the content at once, inside its range, and stops a glide.
    void OnScroll(PointerEventData& eventData) override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    void NotifyChanged();
    // Moves the content by `by` on its axes, within its range; returns what lay beyond an
    // end. A content that grows as it scrolls (a recycling list) makes room as it goes, so
    // one long step reaches as far as the list has entries.
    Vector2 MoveBy(Vector2 by);
    bool dragging_ = false;
    Vector2 lastFramePosition_{0.0f};     // content position at the last frame step (velocity)
    Vector2 lastReportedPosition_{0.0f};  // content position the listeners last heard of
    std::vector<ValueChanged> listeners_;
};

class RectTransformUtility {
public:
    // Screen point to the rectangle's local coordinates, through `camera` (nullptr for an
    // overlay without camera). False when the ray misses the rectangle's plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    // Screen point onto the plane of the rectangle, in world space.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                             const Camera* camera);
};

// The overlay's hit test, for automation (`tap NAME`) and tests: the topmost raycast
// target under a screen point, in drawing order; nullptr when nothing is hit.
class EventSystem {
public:
    // How far, in canvas units along x or y, a pointer may travel from its press and still
    // be a tap. A swipe begins exactly there.
    static constexpr float kTapTravel = 10.0f;

    static GameObject* RaycastTop(const Vector2& screenPoint);
    // The screen point at the centre of an object's rectangle.
    static bool CenterOnScreen(const GameObject* object, Vector2& screenPoint);
    // The bounds of an object's rectangle on the screen (screen pixels, origin bottom-left).
    static bool RectOnScreen(const GameObject* object, Rect& screenRect);
};

}  // namespace tumblo
