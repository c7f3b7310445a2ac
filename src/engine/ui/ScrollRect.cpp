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

// A move that a growing content keeps making room for ends after this many rounds.
constexpr int kMaxGrowRounds = 10000;

}  // namespace

Vector2 ScrollRect::MoveBy(Vector2 by) {
    Vector2 left(horizontal ? by.x : 0.0f, vertical ? by.y : 0.0f);
    for (int round = 0; round < kMaxGrowRounds && left != Vector2(0.0f); ++round) {
        const Vector2 range = Range(GetComponent<RectTransform>(), content);
        const Vector2 lo(-range.x, 0.0f);
        const Vector2 hi(0.0f, range.y);
        Vector2 p = content->anchoredPosition;
        bool moved = false;
        for (int axis = 0; axis < 2; ++axis) {
            if (left[axis] == 0.0f) continue;
            const float want = p[axis] + left[axis];
            const float to = std::clamp(want, lo[axis], hi[axis]);
            moved = moved || to != p[axis];
            left[axis] = to == want ? 0.0f : want - to;  // what lies beyond the end
            p[axis] = to;
        }
        if (!moved) break;
        // The listeners hear of it at once: a recycling list grows its content as it goes.
        SetContentPosition(p);
    }
    return left;
}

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
    // Down the wheel is down the list: a vertical list's content moves up; a sideways
    // wheel moves a horizontal list's content left.
    const Vector2 step = eventData.scrollDelta * kWheelLineUnits;
    MoveBy(Vector2(-step.x, step.y));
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
    MoveBy(now - before);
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
        const float keep = std::pow(decelerationRate, dt);
        for (int axis = 0; axis < 2; ++axis) {
            const bool enabledAxis = axis == 0 ? horizontal : vertical;
            velocity[axis] *= keep;
            if (!enabledAxis || std::fabs(velocity[axis]) < 1.0f) velocity[axis] = 0.0f;
        }
        const Vector2 beyond = MoveBy(velocity * dt);
        for (int axis = 0; axis < 2; ++axis) {
            if (beyond[axis] != 0.0f) velocity[axis] = 0.0f;  // stopped at an end
        }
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
