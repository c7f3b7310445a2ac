// UI rectangles placed by anchors in their parent's rectangle.
//
// The rectangle a UI object is laid out in is its parent's; a root canvas is laid out by
// the screen (ReferenceSize, centred on its pivot), and so is a UI object whose parent is
// not a UI object, so that stretched anchors behave as on the screen.
#include "platform/GameObject.h"
#include "platform/UI.h"
#include "engine/ui/UIInternal.h"

namespace tumblo {
namespace {

bool IsRootCanvasRect(const RectTransform* rect) {
    const Canvas* canvas = engine::ui::FindEnabled<Canvas>(rect->gameObject());
    return canvas && canvas->isRootCanvas();
}

Rect ScreenRect() {
    const Vector2 size = Canvas::ReferenceSize();
    return Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

Rect ParentRect(const RectTransform* rect) {
    const Transform* parent = rect->transform()->parent();
    if (parent && parent->rectTransform()) return parent->rectTransform()->rect();
    return ScreenRect();
}

}  // namespace

Vector2 RectTransform::size() const {
    if (IsRootCanvasRect(this)) return Canvas::ReferenceSize();
    const Rect parent = ParentRect(this);
    return sizeDelta + (anchorMax - anchorMin) * Vector2(parent.width, parent.height);
}

Rect RectTransform::rect() const {
    const Vector2 s = size();
    return Rect{-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::SetSize(const Vector2& newSize) {
    if (IsRootCanvasRect(this)) return;  // the screen decides it
    const Rect parent = ParentRect(this);
    sizeDelta = newSize - (anchorMax - anchorMin) * Vector2(parent.width, parent.height);
}

Vector2 RectTransform::AnchorReference() const {
    // A root canvas is placed in the world by its Canvas, not in a parent rectangle.
    if (IsRootCanvasRect(this)) return Vector2(0.0f);
    const Rect parent = ParentRect(this);
    const Vector2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return Vector2(parent.x, parent.y) + anchor * Vector2(parent.width, parent.height);
}

void RectTransform::Awake() { transform()->SetRectTransform(this); }

void RectTransform::OnDestroy() {
    if (transform()->rectTransform() == this) transform()->SetRectTransform(nullptr);
}

void RectTransform::Fields(FieldVisitor& v) {
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("sizeDelta", sizeDelta);
    v.Field("anchoredPosition", anchoredPosition);
}

}  // namespace tumblo
