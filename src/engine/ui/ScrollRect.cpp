// The scroll rectangle: its own rectangle is the view, `content` moves inside it.
//
// A vertical list scrolls by moving the content up (positive y) from 0 to the height by
// which it exceeds the view; a horizontal one moves it left (negative x) likewise. Drags and
// the glide after release stay inside that range; positions set from code are kept as
// given. The velocity is measured each frame from how far the drag moved the content.
#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace tumblo {
namespace {

// The scrollable range on each axis: how far the content exceeds the view.
Vector2 Range(const RectTransform* view, const RectTransform* content) {
    const Vector2 viewSize = view ? view->size() : Vector2(0.0f);
    return glm::max(content->size() - viewSize, Vector2(0.0f));
}

}  // namespace

void ScrollRect::AddValueChangedListener(ValueChanged listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void ScrollRect::SetContentPosition(const Vector2& anchoredPosition) {
    if (!content) return;
    if (content->anchoredPosition == anchoredPosition) return;
    content->anchoredPosition = anchoredPosition;
    NotifyChanged();
}

Vector2 ScrollRect::normalizedPosition() const {
    if (!content) return Vector2(0.0f);
    const Vector2 range = Range(GetComponent<RectTransform>(), content);
    const Vector2 p = content->anchoredPosition;
    // Vertical: 1 at the top (content not scrolled), 0 at the bottom; horizontal: 0 at the left.
    const float x = range.x > 0.0f ? std::clamp(-p.x / range.x, 0.0f, 1.0f) : 0.0f;
    const float y = range.y > 0.0f ? std::clamp(1.0f - p.y / range.y, 0.0f, 1.0f) : 1.0f;
    return Vector2(x, y);
}

void ScrollRect::OnPointerDown(PointerEventData& eventData) {
    // A finger on the list catches a gliding list, and that is all the press means: the
    // item under it was only passing by.
    if (glm::length(velocity) > kCaughtGlideSpeed) eventData.eligibleForClick = false;
    velocity = Vector2(0.0f);
    if (content) lastFramePosition_ = content->anchoredPosition;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!content) return;
    velocity = Vector2(0.0f);
    const Vector2 range = Range(GetComponent<RectTransform>(), content);
    // Down the wheel is down the list: a vertical list's content moves up; a sideways
    // wheel moves a horizontal list's content left.
    const Vector2 step = eventData.scrollDelta * kWheelLineUnits;
    Vector2 p = content->anchoredPosition;
    if (vertical) p.y = std::clamp(p.y + step.y, 0.0f, range.y);
    if (horizontal) p.x = std::clamp(p.x - step.x, -range.x, 0.0f);
    SetContentPosition(p);
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!content) return;
    // The pointer's travel in the units the content is placed in (its parent's).
    const Transform* space = content->transform()->parent();
    const RectTransform* frame = space && space->rectTransform() ? space->rectTransform() : GetComponent<RectTransform>();
    if (!frame) return;
    Vector2 now;
    Vector2 before;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(frame, eventData.position, eventData.pressEventCamera,
                                                                  now) ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(
            frame, eventData.position - eventData.delta, eventData.pressEventCamera, before)) {
        return;
    }
    if (!dragging_) lastFramePosition_ = content->anchoredPosition;
    dragging_ = true;
    const Vector2 travel = now - before;
    const Vector2 range = Range(GetComponent<RectTransform>(), content);
    Vector2 p = content->anchoredPosition;
    if (horizontal) p.x = std::clamp(p.x + travel.x, -range.x, 0.0f);
    if (vertical) p.y = std::clamp(p.y + travel.y, 0.0f, range.y);
    SetContentPosition(p);
}

void ScrollRect::OnEndDrag(PointerEventData& /*eventData*/) {
    dragging_ = false;
    if (!inertia) velocity = Vector2(0.0f);
}

void ScrollRect::Update() {
    if (!content) return;
    const float dt = Time::deltaTime();
    if (dragging_) {
        if (dt > 0.0f) {
            // Smoothed over a few frames, so one uneven frame does not decide the glide.
            const Vector2 measured = (content->anchoredPosition - lastFramePosition_) / dt;
            velocity = glm::mix(velocity, measured, std::min(dt * 10.0f, 1.0f));
        }
    } else if (inertia && velocity != Vector2(0.0f) && dt > 0.0f) {
        const Vector2 range = Range(GetComponent<RectTransform>(), content);
        Vector2 p = content->anchoredPosition;
        const float keep = std::pow(decelerationRate, dt);
        for (int axis = 0; axis < 2; ++axis) {
            const bool enabledAxis = axis == 0 ? horizontal : vertical;
            velocity[axis] *= keep;
            if (!enabledAxis || std::fabs(velocity[axis]) < 1.0f) {
                velocity[axis] = 0.0f;
                continue;
            }
            const float lo = axis == 0 ? -range.x : 0.0f;
            const float hi = axis == 0 ? 0.0f : range.y;
            const float moved = p[axis] + velocity[axis] * dt;
            p[axis] = std::clamp(moved, lo, hi);
            if (p[axis] != moved) velocity[axis] = 0.0f;  // stopped at an end
        }
        SetContentPosition(p);
    }
    // A move made by someone else (the content placed from code) is a change too.
    if (content->anchoredPosition != lastReportedPosition_) NotifyChanged();
    lastFramePosition_ = content->anchoredPosition;
}

// A listener's error goes to whoever moved the content (the engine step or the pointer
// delivery that caught it), like any other error of the game's own code.
void ScrollRect::NotifyChanged() {
    lastReportedPosition_ = content->anchoredPosition;
    // Copied: a listener may add another.
    const std::vector<ValueChanged> listeners = listeners_;
    const Vector2 normalized = normalizedPosition();
    for (const auto& listener : listeners) listener(normalized);
}

void ScrollRect::Fields(FieldVisitor& v) {
    v.Ref("content", content);
    v.Field("vertical", vertical);
    v.Field("horizontal", horizontal);
    v.Field("inertia", inertia);
    v.Field("decelerationRate", decelerationRate);
}

}  // namespace tumblo
