// Screen points and UI rectangles.
//
// World to local goes down the chain of placements one step at a time (undo the
// parent's, then the child's), rather than through an inverted matrix: exact for any
// chain of position, rotation and scale, and a zero scale is detected instead of divided.
#include <cmath>
#include <vector>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace tumblo {
namespace {

Ray RayThrough(const Camera* camera, const Vector2& screenPoint) {
    if (camera) return camera->ScreenPointToRay(screenPoint);
    // Without a camera the overlay lies on the screen's pixel plane.
    Ray ray;
    ray.origin = Vector3(screenPoint.x, screenPoint.y, 0.0f);
    ray.direction = Vector3(0.0f, 0.0f, 1.0f);
    return ray;
}

bool WorldToLocal(const Transform* transform, const Vector3& world, Vector3& local) {
    std::vector<const Transform*> chain;
    for (const Transform* t = transform; t; t = t->parent()) chain.push_back(t);
    Vector3 p = world;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform* t = *it;
        p = glm::inverse(t->localRotation()) * (p - t->localPosition());
        const Vector3 s = t->localScale();
        if (s.x == 0.0f || s.y == 0.0f) return false;
        p.x /= s.x;
        p.y /= s.y;
        p.z = s.z != 0.0f ? p.z / s.z : 0.0f;
    }
    local = p;
    return true;
}

}  // namespace

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    if (!rect) return false;
    const Ray ray = RayThrough(camera, screenPoint);
    const Transform* t = rect->transform();
    const Vector3 normal = t->rotation() * Vector3(0.0f, 0.0f, 1.0f);
    const float facing = glm::dot(ray.direction, normal);
    if (std::fabs(facing) < 1e-8f) return false;
    const float distance = glm::dot(t->position() - ray.origin, normal) / facing;
    // A camera sees only in front of it; the camera-less overlay is a plane, not a view.
    if (camera && distance < 0.0f) return false;
    if (!std::isfinite(distance)) return false;
    worldPoint = ray.origin + ray.direction * distance;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    Vector3 local;
    if (!WorldToLocal(rect->transform(), world, local)) return false;
    localPoint = Vector2(local.x, local.y);
    return true;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    if (!camera) return Vector2(worldPoint.x, worldPoint.y);
    const Vector3 screen = camera->WorldToScreenPoint(worldPoint);
    return Vector2(screen.x, screen.y);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    return rect->rect().Contains(local);
}

}  // namespace tumblo
