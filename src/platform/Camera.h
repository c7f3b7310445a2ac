#pragma once
// Cameras. A camera looks along its transform's forward (+z) with +x to the right of the
// screen and +y up. Screen points are pixels with the origin at the bottom-left corner.
#include "platform/Component.h"
#include "platform/Math.h"

namespace tumblo {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Component {
public:
    TUMBLO_COMPONENT(Camera)

    // The camera whose `isMain` is set (the first one enabled); nullptr when none.
    static Camera* main();

    bool isMain = false;            // the scene's main camera (draws the 3D world)
    bool orthographic = false;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int32_t depth = 0;              // cameras draw in increasing depth
    bool clearColorBuffer = true;   // false: draws over what the cameras before it drew
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4 viewMatrix() const;        // world to camera (left-handed: +z forward)
    Matrix4 projectionMatrix() const;  // camera to clip space, OpenGL depth range

    // x, y in pixels; z the distance in front of the camera along its forward.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const;

    void Fields(FieldVisitor& v) override;
};

}  // namespace tumblo
