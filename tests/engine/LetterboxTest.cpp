// The game is portrait: where it lies in a window of any shape, and how window pixels of
// touches and the mouse reach it. The pixels of the bands are checked in GlLetterboxTest.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace tumblo::test {
namespace {

std::string Name(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

TEST(Letterbox, WiderWindowsShowTheCentred9By16RectangleOfTheirFullHeight) {
    const struct {
        int w, h;
        ScreenRect want;
    } cases[] = {
        {1080, 1920, {0, 0, 1080, 1920}},   // the reference itself
        {540, 960, {0, 0, 540, 960}},       // the desktop window, exactly 9:16
        {1080, 2400, {0, 0, 1080, 2400}},   // taller phones keep the whole window
        {1, 1000, {0, 0, 1, 1000}},
        {1080, 1800, {33, 0, 1013, 1800}},  // 5:3: 1012.5 rounds up, the odd pixel goes right
        {1920, 1080, {656, 0, 608, 1080}},  // landscape
        {1000, 1000, {218, 0, 563, 1000}},
        {1081, 1920, {0, 0, 1080, 1920}},   // a pixel wider: the extra column is a band
        {3000, 10, {1497, 0, 6, 10}},
        {0, 0, {0, 0, 1, 1}},               // no window yet: a pixel, never nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Engine::PortraitRect(c.w, c.h), c.want) << Name(c.w, c.h);
    }
}

TEST(Letterbox, TheGameSeesTheRectangleAsItsScreenAndTouchesMapIntoIt) {
    EngineOptions o;
    o.quietLog = true;
    Engine engine(o);
    engine.SetWindowSize(1920, 1080);
    EXPECT_EQ(Screen::width(), 608);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_EQ(engine.windowWidth(), 1920);
    EXPECT_EQ(engine.screenRect(), (ScreenRect{656, 0, 608, 1080}));
    // The canvas keeps the portrait reference (608 is 607.5 rounded).
    EXPECT_EQ(Canvas::ReferenceSize().x, 1080.0f);
    EXPECT_NEAR(Canvas::ReferenceSize().y, 1920.0f, 2.0f);

    // A finger on the game's centre, then in the band left of it.
    engine.TouchDown(0, {960.0f, 540.0f});
    engine.StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(304.0f, 540.0f));
    engine.TouchMove(0, {100.0f, 540.0f});
    engine.StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(-556.0f, 540.0f)) << "a drag into the band keeps its length";
    engine.TouchUp(0);
    engine.StepFrames(2);

    engine.MouseMove({700.0f, 10.0f});
    engine.MouseButton(true, {700.0f, 10.0f});
    engine.StepFrames(1);
    EXPECT_EQ(Input::mousePosition(), Vector2(44.0f, 10.0f));
    engine.MouseButton(false, {700.0f, 10.0f});
    engine.StepFrames(1);

    EXPECT_EQ(engine.ScreenToWindow({0.0f, 0.0f}), Vector2(656.0f, 0.0f));
    EXPECT_EQ(engine.WindowToScreen(engine.ScreenToWindow({12.5f, 7.0f})), Vector2(12.5f, 7.0f));

    // A resize to a portrait window, and a host that sets the screen itself: no bands.
    engine.SetWindowSize(1080, 2340);
    EXPECT_EQ(engine.screenRect(), (ScreenRect{0, 0, 1080, 2340}));
    engine.SetWindowSize(1920, 1080);
    engine.SetScreenSize(1920, 1080);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(engine.screenRect(), (ScreenRect{0, 0, 1920, 1080}));
    EXPECT_EQ(engine.WindowToScreen({5.0f, 6.0f}), Vector2(5.0f, 6.0f));
}

}  // namespace
}  // namespace tumblo::test
