#include "input/FingerEvent.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Transform.h"
#include "ui/UIManager.h"

namespace tumblo {
namespace {

const RectTransform& CanvasRect() {
    GameObject* canvas = UIManager::Canvas;
    if (!canvas) throw std::runtime_error("FingerEvent: the panel manager has published no overlay canvas");
    const RectTransform* rect = canvas->transform()->rectTransform();
    if (!rect) throw std::runtime_error("FingerEvent: the overlay canvas " + canvas->Path() + " has no RectTransform");
    return *rect;
}

// The conversion through the camera's matrices leaves float noise of a few millionths
// of a unit (10 px left can come out as 9.999994 units), which would make the threshold
// lopsided; a grid of 1/1024 unit removes it and is far finer than any finger.
float Snap(float v) { return std::round(v * 1024.0f) / 1024.0f; }

bool ToCanvas(const Vector2& screenPos, const Camera* camera, Vector2& local) {
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(&CanvasRect(), screenPos, camera, local)) return false;
    local = Vector2(Snap(local.x), Snap(local.y));
    return true;
}

// The way a direction points on the canvas (y up).
Vector2 Heading(FingerDir d) {
    const Vector2Int step = FingerDirStep(d);
    return {static_cast<float>(step.x), static_cast<float>(step.y)};
}

}  // namespace

void FingerEvent::OnPointerDown(PointerEventData& eventData) {
    StartPos = FingerPosInRect(eventData);
    IsCanMove = true;
    emitted_ = FingerDir::None;
    turnStart_ = StartPos;
    dropped_ = false;
}

void FingerEvent::OnPointerUp(PointerEventData& /*eventData*/) { IsCanMove = false; }

void FingerEvent::Update() {
    if (IsLocked || !IsCanMove || Input::touchCount() != 1) return;
    const Touch touch = Input::GetTouch(0);
    if (touch.phase != TouchPhase::Moved) return;
    Vector2 p;
    if (!ToCanvas(touch.position, UIManager::UICamera, p)) return;
    const FingerDir d = NextDirection(p);
    if (d != FingerDir::None) Emit(d, p);
}

FingerDir FingerEvent::NextDirection(const Vector2& p) {
    if (emitted_ == FingerDir::None) return GetFingerDir(Vector3(StartPos, 0.0f), Vector3(p, 0.0f));
    const Vector2 stretch = p - turnStart_;
    const Vector2 heading = Heading(emitted_);
    const float along = heading.x * stretch.x + heading.y * stretch.y;
    const float across = std::fabs(heading.x * stretch.y - heading.y * stretch.x);
    if (along >= across) {  // still on its way: no turn has begun
        turnStart_ = p;
        return FingerDir::None;
    }
    const float dx = std::fabs(stretch.x);
    const float dy = std::fabs(stretch.y);
    const float main = std::max(dx, dy);
    const float other = std::min(dx, dy);
    if (main < kTurnTravel || main < kTurnRatio * other) return FingerDir::None;
    // Off the heading by more than 45 degrees, so never the direction already taken.
    if (dx >= dy) return stretch.x < 0.0f ? FingerDir::Left : FingerDir::Right;
    return stretch.y > 0.0f ? FingerDir::Up : FingerDir::Down;
}

void FingerEvent::Emit(FingerDir d, const Vector2& p) {
    const FingerDir before = emitted_;
    const Vector2 turnBefore = turnStart_;
    emitted_ = d;
    turnStart_ = p;
    dropped_ = false;
    // By index: a receiver may clear or extend the list while it runs.
    for (size_t i = 0; i < OnTouchFinished.size(); ++i) {
        if (OnTouchFinished[i]) OnTouchFinished[i](d);
    }
    if (dropped_) {
        emitted_ = before;
        turnStart_ = turnBefore;
        dropped_ = false;
    }
}

FingerDir FingerEvent::GetFingerDir(const Vector3& startPos, const Vector3& endPos) {
    const float dx = std::fabs(startPos.x - endPos.x);
    const float dy = std::fabs(startPos.y - endPos.y);
    if (dx < kThreshold && dy < kThreshold) return FingerDir::None;
    if (dx >= dy) return startPos.x >= endPos.x ? FingerDir::Left : FingerDir::Right;
    return endPos.y > startPos.y ? FingerDir::Up : FingerDir::Down;
}

Vector2 FingerEvent::FingerPosInRect(const PointerEventData& eventData) {
    Vector2 local{0.0f};
    ToCanvas(eventData.position, eventData.pressEventCamera, local);
    return local;
}

Vector2 FingerEvent::FingerPosInRect(const Vector2& screenPos) {
    Vector2 local{0.0f};
    ToCanvas(screenPos, UIManager::UICamera, local);
    return local;
}

Vector3 FingerEvent::FingerPosInWorld(const PointerEventData& eventData) {
    Vector3 world{0.0f};
    RectTransformUtility::ScreenPointToWorldPointInRectangle(&CanvasRect(), eventData.position,
                                                             eventData.pressEventCamera, world);
    return world;
}

void FingerEvent::Fields(FieldVisitor& v) {
    v.Field("IsLocked", IsLocked);
    v.Field("IsCanMove", IsCanMove);
}

}  // namespace tumblo
