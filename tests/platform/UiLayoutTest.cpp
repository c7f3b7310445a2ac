// UI rectangles: anchors and sizes, and screen points to rectangle coordinates and back.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "UiFixture.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "support/ExpectVec.h"

namespace tumblo::test {
namespace {

// Checks the layout arithmetic of UI rectangles and the conversion between screen pixels and
// canvas units. The plain tests build panels on the fixture's canvas and compare sizes and
// positions worked out by hand. The parameterized test runs the same round trip, from screen to
// canvas and back, for several screen sizes and camera poses. `MakeCanvas` has to come first in
// each test, since it creates the camera that the conversions take. This tolerance is in canvas
// units.
constexpr float kEps = 0.02f;

// No frame runs in this test, so sizes and positions must be up to date as soon as they are read.
TEST_F(UiTest, AnchorsSizeAndLocalPositionAgree) {
    Canvas* canvas = MakeCanvas();
    EXPECT_TRUE(canvas->isRootCanvas());
    EXPECT_EQ(canvas->GetComponent<RectTransform>()->size(), Vector2(1080.0f, 1920.0f));

    GameObject* parent = Panel("Parent", canvas->gameObject(), Vector2(1000.0f, 600.0f), Vector2(0.0f));
    // Stretched over the parent with a 50-unit margin on every side.
    GameObject* fill = Panel("Fill", parent, Vector2(-100.0f, -100.0f), Vector2(0.0f));
    auto* fillRect = fill->GetComponent<RectTransform>();
    fillRect->anchorMin = Vector2(0.0f);
    fillRect->anchorMax = Vector2(1.0f);
    // Size is the anchors' span of the parent plus `sizeDelta`: 1000 - 100 by 600 - 100.
    EXPECT_EQ(fillRect->size(), Vector2(900.0f, 500.0f));
    fillRect->SetSize(Vector2(200.0f, 100.0f));
    // `SetSize` solves the same sum for `sizeDelta` and leaves the anchors alone: 200 - 1000 =
    // -800 and 100 - 600 = -500.
    EXPECT_EQ(fillRect->sizeDelta, Vector2(-800.0f, -500.0f));
    EXPECT_EQ(fillRect->size(), Vector2(200.0f, 100.0f));

    // Pinned to the parent's top-right corner by its own top-right corner.
    GameObject* corner = Panel("Corner", parent, Vector2(80.0f, 40.0f), Vector2(-10.0f, -10.0f));
    auto* cornerRect = corner->GetComponent<RectTransform>();
    cornerRect->anchorMin = cornerRect->anchorMax = cornerRect->pivot = Vector2(1.0f);
    // Measured from the parent's centre, so the top-right corner of a 1000 x 600 parent is (500,
    // 300). Adding the anchored offset of -10 gives the local position (490, 290).
    EXPECT_EQ(cornerRect->AnchorReference(), Vector2(500.0f, 300.0f));
    EXPECT_EQ(Vector2(corner->transform()->localPosition()), Vector2(490.0f, 290.0f));
    // The rectangle is relative to its own pivot. With the pivot at the top-right corner, it
    // starts a full width and height to the left and below.
    const Rect r = cornerRect->rect();
    EXPECT_EQ(r.x, -80.0f);
    EXPECT_EQ(r.y, -40.0f);

    // The link works both ways: writing the local position rewrites the anchored one as 0 - 500
    // and 0 - 300.
    corner->transform()->SetLocalPosition(Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(cornerRect->anchoredPosition, Vector2(-500.0f, -300.0f));
    cornerRect->anchoredPosition = Vector2(-20.0f, 5.0f);
    EXPECT_EQ(Vector2(corner->transform()->localPosition()), Vector2(480.0f, 305.0f));

    // The parent's size flows down to stretched children at once.
    parent->GetComponent<RectTransform>()->sizeDelta = Vector2(2000.0f, 1000.0f);
    EXPECT_EQ(cornerRect->AnchorReference(), Vector2(1000.0f, 500.0f));
}

// A zero scale cannot be inverted, so the conversion reports failure and leaves the output as it
// was; the 7s are there to show that. The hit test finds nothing either.
TEST_F(UiTest, ZeroScaleRectangleConvertsNothing) {
    Canvas* canvas = MakeCanvas();
    GameObject* popup = Panel("Popup", canvas->gameObject(), Vector2(400.0f, 400.0f), Vector2(0.0f));
    Frame();
    popup->transform()->SetLocalScale(Vector3(0.0f));
    Vector2 local(7.0f);
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        popup->GetComponent<RectTransform>(), ScreenOf(Vector2(0.0f)), camera_, local));
    EXPECT_EQ(local, Vector2(7.0f));
    EXPECT_EQ(EventSystem::RaycastTop(ScreenOf(Vector2(0.0f))), nullptr);

    popup->transform()->SetLocalScale(Vector3(0.5f));
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        popup->GetComponent<RectTransform>(), ScreenOf(Vector2(50.0f, -20.0f)), camera_, local));
    // At half scale, one local unit covers half a canvas unit, so (50, -20) on the canvas is (100,
    // -40) inside the popup.
    ExpectVec(local, Vector2(100.0f, -40.0f), kEps);
}

struct ScreenCase {
    int width;
    int height;
    bool orthographic;
    Vector3 cameraPosition;
    Vector3 cameraEuler;
};

// gtest finds this by argument-dependent lookup and uses it in failure messages; without it, the
// case would be printed as raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << (c.orthographic ? " orthographic" : " perspective");
}

class ScreenConversion : public UiTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // `GetParam` is static and gtest sets the parameter before it builds the fixture, so the value
    // can already be passed to the base class here.
    ScreenConversion() : UiTest(GetParam().width, GetParam().height) {}
};

TEST_P(ScreenConversion, ScreenPointsMapToCanvasUnitsAndBack) {
    const ScreenCase& c = GetParam();
    Canvas* canvas = MakeCanvas();
    camera_->orthographic = c.orthographic;
    camera_->transform()->SetPosition(c.cameraPosition);
    camera_->transform()->SetLocalEulerAngles(c.cameraEuler);
    // The camera is posed after the canvas was made, so a frame runs before anything is measured.
    Frame();

    // The canvas is 1080 units wide on every screen and its height follows the aspect ratio: 720 x
    // 1560 pixels give 1080 x 2340 units.
    const float canvasHeight = 1080.0f * static_cast<float>(c.height) / static_cast<float>(c.width);
    ASSERT_EQ(Canvas::ReferenceSize(), Vector2(1080.0f, canvasHeight));
    const auto* rootRect = canvas->GetComponent<RectTransform>();
    const float w = static_cast<float>(c.width);
    const float h = static_cast<float>(c.height);
    struct Point {
        Vector2 screen;
        Vector2 canvas;
    };
    const Point points[] = {
        {{w * 0.5f, h * 0.5f}, {0.0f, 0.0f}},
        {{0.0f, 0.0f}, {-540.0f, -canvasHeight * 0.5f}},
        {{w, h}, {540.0f, canvasHeight * 0.5f}},
        {{w * 0.75f, h * 0.25f}, {270.0f, -canvasHeight * 0.25f}},
    };
    // Scales with the canvas: 3.84 units at a height of 1920, 4.68 at 2340.
    const float eps = 0.002f * canvasHeight;  // float error of a far plane
    for (const Point& p : points) {
        Vector2 local;
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rootRect, p.screen, camera_, local));
        ExpectVec(local, p.canvas, eps);
    }

    // A moved child: its centre shows where its canvas position says, and maps back to 0.
    GameObject* button = Panel("Button", canvas->gameObject(), Vector2(200.0f, 100.0f), Vector2(100.0f, -300.0f));
    Vector2 centre;
    ASSERT_TRUE(EventSystem::CenterOnScreen(button, centre));
    // Here the tolerance is in pixels, 1% of the screen width. On the 720-wide screen a canvas
    // unit is two thirds of a pixel, so the expected centre is about (426.7, 580).
    ExpectVec(centre, ScreenOf(Vector2(100.0f, -300.0f)), 0.01f * w);
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(button->GetComponent<RectTransform>(),
                                                                         centre, camera_, local));
    ExpectVec(local, Vector2(0.0f), eps);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(button->GetComponent<RectTransform>(), centre,
                                                                   camera_));
    // The button has the scene's only `Image`, so nothing else can take this hit.
    EXPECT_EQ(EventSystem::RaycastTop(centre), button);
    ExpectVec(RectTransformUtility::WorldToScreenPoint(camera_, button->transform()->position()), centre, 0.01f * w);
}

// The moved and turned cameras show that the canvas follows its camera rather than the world axes.
// The 720-wide case is the one where pixels and canvas units differ in size.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenConversion,
                         ::testing::Values(ScreenCase{1080, 1920, true, {0, 0, 0}, {0, 0, 0}},
                                           ScreenCase{1080, 2340, true, {0, 0, 0}, {0, 0, 0}},
                                           ScreenCase{1080, 1920, false, {3, -2, -50}, {10, 25, 0}},
                                           ScreenCase{1080, 2340, false, {0, 0, 0}, {0, 0, 0}},
                                           ScreenCase{720, 1560, false, {0, 5, 0}, {-15, 0, 5}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             const ScreenCase& c = info.param;
                             // gtest needs unique names made of letters, digits and underscores,
                             // such as `1080x1920Orthographic0`. The index keeps two cases apart
                             // when they differ only in camera pose.
                             return std::to_string(c.width) + "x" + std::to_string(c.height) +
                                    (c.orthographic ? "Orthographic" : "Perspective") + std::to_string(info.index);
                         });

TEST_F(UiTest, RootCanvasFollowsTheScreenSize) {
    Canvas* canvas = MakeCanvas();
    // Once the anchors below span the top edge, the width of 0 means no margin: the bar is as wide
    // as the canvas.
    GameObject* top = Panel("Top", canvas->gameObject(), Vector2(0.0f, 100.0f), Vector2(0.0f));
    auto* topRect = top->GetComponent<RectTransform>();
    topRect->anchorMin = Vector2(0.0f, 1.0f);
    topRect->anchorMax = Vector2(1.0f, 1.0f);
    topRect->pivot = Vector2(0.5f, 1.0f);
    Frame();
    // Its pivot sits on the top edge, half the canvas height above the centre: 960 now, 1170 on
    // the taller screen.
    EXPECT_EQ(Vector2(top->transform()->localPosition()), Vector2(0.0f, 960.0f));

    SetScreen(1080, 2340);
    Frame();
    EXPECT_EQ(topRect->size(), Vector2(1080.0f, 100.0f));
    EXPECT_EQ(Vector2(top->transform()->localPosition()), Vector2(0.0f, 1170.0f));
    Vector2 centre;
    ASSERT_TRUE(EventSystem::CenterOnScreen(top, centre));
    // The screen centre is that of the rectangle, not its pivot: half of the 100-unit height below
    // the top edge.
    ExpectVec(centre, Vector2(540.0f, 2340.0f - 50.0f), 0.5f);
}

}  // namespace
}  // namespace tumblo::test
