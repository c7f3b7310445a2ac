/*
 * Maps points between the world and the screen through the camera's placement, in a left-handed
 * frame that looks along +z. Projection goes through the view and projection matrices, while the
 * way back scales the view's half extent directly and inverts no matrix. The two paths must agree
 * on the field of view, the aspect and the meaning of z.
 */
#include "platform/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runtime/World.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

namespace tumblo {
namespace {

// Half the view's extent at distance 1 (perspective) or at any distance (orthographic).
Vector2 HalfExtent(const Camera& camera, float distance) {
    if (camera.orthographic) return {camera.orthographicSize * camera.aspect(), camera.orthographicSize};
    // With a field of view of 90 degrees and distance 10, the half height is 10 * tan(45°) = 10.
    const float halfHeight = distance * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    return {halfHeight * camera.aspect(), halfHeight};
}

}  // namespace

Camera* Camera::main() {
    // The first match in the world's list wins; depth plays no part here.
    for (Camera* camera : World::Current().cameras()) {
        if (camera->isMain && camera->isActiveAndEnabled()) return camera;
    }
    return nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }

int Camera::pixelHeight() const { return Screen::height(); }

float Camera::aspect() const {
    return pixelHeight() > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()) : 1.0f;
}

// The camera's frame without scale, inverted: rotation transposed, translation undone.
Matrix4 Camera::viewMatrix() const {
    const Transform* t = transform();
    // The conjugate is the inverse only for a unit quaternion, so the rotation has to stay
    // normalized.
    return glm::mat4_cast(glm::conjugate(t->rotation())) * glm::translate(Matrix4(1.0f), -t->position());
}

Matrix4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float h = orthographicSize;
        const float w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 view = viewMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * view;
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    const Vector2 ndc(clip.x / w, clip.y / w);
    // The returned z is the distance along the view axis, not the projected depth, which is what
    // ScreenToWorldPoint expects back.
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(pixelWidth()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(pixelHeight()), view.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Vector2 ndc(screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f,
                      screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f);
    const Vector2 half = HalfExtent(*this, screen.z);
    const Vector3 inCamera(ndc.x * half.x, ndc.y * half.y, screen.z);
    const Transform* t = transform();
    return t->position() + t->rotation() * inCamera;
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    Ray ray;
    ray.origin = ScreenToWorldPoint(Vector3(screen, nearClipPlane));
    if (orthographic) {
        ray.direction = transform()->forward();
    } else {
        // Perspective rays fan out from the camera's position, so the point at distance 1 minus
        // that position gives the direction.
        ray.direction = glm::normalize(ScreenToWorldPoint(Vector3(screen, 1.0f)) - transform()->position());
    }
    return ray;
}

void Camera::Fields(FieldVisitor& v) {
    v.Field("isMain", isMain);
    v.Field("orthographic", orthographic);
    v.Field("fieldOfView", fieldOfView);
    v.Field("orthographicSize", orthographicSize);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
    v.Field("depth", depth);
    v.Field("clearColorBuffer", clearColorBuffer);
    v.Field("backgroundColor", backgroundColor);
}

}  // namespace tumblo
