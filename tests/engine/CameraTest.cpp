// The projection the game relies on: +x to the right, farther away higher up for a camera
// looking down on the board, and screen <-> world round trips.
#include "EngineFixture.h"
#include "platform/Camera.h"
#include "support/ExpectVec.h"

namespace tumblo::test {
namespace {

using Cameras = EngineTest;

// The tests place cameras in the engine fixture and check three things: where world points land on
// the screen, that projecting and unprojecting gives the point back, and which camera counts as
// the main one. All of them build their cameras here, with isMain set, so the choice of main
// depends only on creation order, the enabled state and destruction.
Camera* MakeCamera(const Vector3& position, const Vector3& euler, bool orthographic) {
    GameObject* object = GameObject::Create("Camera");
    object->transform()->SetLocalPosition(position);
    object->transform()->SetLocalEulerAngles(euler);
    auto* camera = object->AddComponent<Camera>();
    camera->isMain = true;
    camera->orthographic = orthographic;
    return camera;
}

TEST_F(Cameras, ABoardSeenFromAbovePointsRightAndAway) {
    Camera* camera = MakeCamera({0, 10, -10}, {45, 0, 0}, false);
    const Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
    // A camera 10 up and 10 back, pitched down 45 degrees, looks straight at the origin, so the
    // origin lands at the screen centre. The third component is the distance along the view: the
    // square root of 10*10 + 10*10, about 14.14.
    ExpectVec(centre, {540, 960, std::sqrt(200.0f)}, 1e-2f);
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 0}).x, centre.x + 10) << "+x shows to the right";
    EXPECT_GT(camera->WorldToScreenPoint({0, 0, 2}).y, centre.y + 10) << "farther along +z shows higher";
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 2}).x, centre.x, 1e-2f);
}

TEST_F(Cameras, ScreenAndWorldRoundTrip) {
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        // Turned about all three axes, so a wrong rotation order or sign cannot cancel out.
        Camera* camera = MakeCamera({2, 8, -6}, {50, 20, 5}, orthographic);
        for (const Vector3& p : {Vector3(0, 0, 0), Vector3(3, 0, 4), Vector3(-2, 1, 7)}) {
            const Vector3 screen = camera->WorldToScreenPoint(p);
            ExpectVec(camera->ScreenToWorldPoint(screen), p, 1e-3f);
            const Ray ray = camera->ScreenPointToRay(Vector2(screen));
            // Projects p onto the ray to find the nearest point on it. This gives p back only if
            // the ray passes through p and its direction has unit length.
            const float t = glm::dot(p - ray.origin, ray.direction);
            ExpectVec(ray.origin + ray.direction * t, p, 1e-2f);
        }
        GameObject::Destroy(camera->gameObject());
        engine_.StepFrames(1);
    }
}

TEST_F(Cameras, MainIsTheFirstEnabledMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    Camera* second = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    GameObject::Destroy(second->gameObject());
    // The frame lets the destroy take effect before main is asked again.
    engine_.StepFrames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace tumblo::test
