// Swipe detection through real touches on the game scene's overlay: thresholds,
// directions, and the cases that must emit nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/GameScene.h"
#include "input/FingerDirHelper.h"
#include "input/FingerEvent.h"
#include "platform/Input.h"
#include "platform/UI.h"

namespace tumblo::test {
namespace {

// The game scene with a swipe area over the lower half of the screen.
struct SwipeStage {
    SwipeStage() {
        GameObject* area = GameObject::Create("FingerEvent", UIManager::Canvas->transform());
        auto* rect = area->AddComponent<RectTransform>();
        rect->anchorMin = {0.0f, 0.0f};
        rect->anchorMax = {1.0f, 0.5f};
        rect->sizeDelta = {0.0f, 0.0f};
        area->AddComponent<Image>();
        finger = area->AddComponent<FingerEvent>();
        finger->OnTouchFinished.push_back([this](FingerDir d) { got.push_back(d); });
        scene.Step();
    }
    // One finger goes down at `from` and moves by `steps`, one event a frame.
    void Drag(Vector2 from, const std::vector<Vector2>& steps, bool lift = true) {
        scene.engine->TouchDown(0, from);
        scene.Step();
        Vector2 at = from;
        for (const Vector2& step : steps) {
            at += step;
            scene.engine->TouchMove(0, at);
            scene.Step();
        }
        if (lift) {
            scene.engine->TouchUp(0);
            scene.Step();
        }
    }
    GameScene scene;
    FingerEvent* finger = nullptr;
    std::vector<FingerDir> got;
};

const Vector2 kCentre{540.0f, 480.0f};  // middle of the swipe area, in pixels (1 px = 1 canvas unit)

std::vector<Vector2> Slow(Vector2 total, int steps) {
    return std::vector<Vector2>(static_cast<size_t>(steps), total / static_cast<float>(steps));
}

TEST(Swipe, DirectionsAndThresholds) {
    using D = FingerDir;
    struct Case {
        const char* what;
        std::vector<Vector2> steps;
        std::vector<D> want;
    };
    const Case cases[] = {
        {"tap", {}, {}},
        {"9 right", {{9, 0}}, {}},
        {"9 right, 9 up", {{9, 9}}, {}},
        {"10 right", {{10, 0}}, {D::Right}},
        {"10 left", {{-10, 0}}, {D::Left}},
        {"10 up", {{0, 10}}, {D::Up}},
        {"10 down", {{0, -10}}, {D::Down}},
        // A drag on in the direction it has just emitted emits nothing more: that swipe
        // could not move the block again.
        {"20 right slowly", Slow({20, 0}, 20), {D::Right}},
        {"25 right slowly", Slow({25, 0}, 25), {D::Right}},
        {"300 right slowly", Slow({300, 0}, 30), {D::Right}},
        {"300 right in 6 frames", Slow({300, 0}, 6), {D::Right}},
        {"30 right then 30 up", {{30, 0}, {0, 30}}, {D::Right, D::Up}},
        {"right, up, right again", {{30, 0}, {0, 30}, {30, 0}}, {D::Right, D::Up, D::Right}},
        {"right, on right, then left", {{15, 0}, {15, 0}, {-15, 0}}, {D::Right, D::Left}},
        {"12 right, 12 up", {{12, 12}}, {D::Right}},
        {"12 left, 12 down", {{-12, -12}}, {D::Left}},
        {"12 right, 13 up", {{12, 13}}, {D::Up}},
        {"30 up then 30 left", {{0, 30}, {-30, 0}}, {D::Up, D::Left}},
    };
    SwipeStage stage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage.got.clear();
        stage.Drag(kCentre, c.steps);
        EXPECT_EQ(stage.got, c.want);
        EXPECT_FALSE(stage.finger->IsCanMove);
    }
}

TEST(Swipe, SecondFingerLockAndLiftStopEmission) {
    SwipeStage stage;
    // Two fingers: nothing, even while the first one moves. (The game's scene turns
    // multi-touch off, so the device reports only the first finger there.)
    Input::SetMultiTouchEnabled(true);
    stage.scene.engine->TouchDown(0, kCentre);
    stage.scene.Step();
    stage.scene.engine->TouchDown(1, {100.0f, 1500.0f});
    stage.scene.Step();
    stage.scene.engine->TouchMove(0, kCentre + Vector2(40.0f, 0.0f));
    stage.scene.Step();
    EXPECT_TRUE(stage.got.empty());
    stage.scene.engine->TouchUp(1);
    stage.scene.engine->TouchUp(0);
    stage.scene.Step();

    // Locked: the press still counts, nothing is emitted however far the finger goes.
    stage.finger->IsLocked = true;
    stage.Drag(kCentre, {{40, 0}, {40, 0}}, false);
    EXPECT_TRUE(stage.finger->IsCanMove);
    EXPECT_TRUE(stage.got.empty());
    stage.finger->IsLocked = false;
    stage.scene.engine->TouchMove(0, kCentre + Vector2(80.0f, 20.0f));
    stage.scene.Step();
    EXPECT_EQ(stage.got, std::vector<FingerDir>{FingerDir::Right});  // measured from the press
    stage.scene.engine->TouchUp(0);
    stage.scene.Step();

    // After the lift, a touch that went down outside the area emits nothing.
    stage.got.clear();
    stage.Drag({540.0f, 1500.0f}, {{0, -40}, {0, -40}});
    EXPECT_TRUE(stage.got.empty());

    // Receivers run in order; ClearEvent drops them all.
    std::vector<int> order;
    stage.finger->OnTouchFinished.push_back([&](FingerDir) { order.push_back(2); });
    stage.Drag(kCentre, {{0, 15}});
    EXPECT_EQ(stage.got, std::vector<FingerDir>{FingerDir::Up});
    EXPECT_EQ(order, std::vector<int>{2});
    stage.finger->ClearEvent();
    stage.Drag(kCentre, {{0, 15}});
    EXPECT_EQ(order.size(), 1u);
}

// The reference point follows the finger while a repeat is held back: after 12 and 13
// units right, the next steps are measured from 25 right, not from 12.
TEST(Swipe, AHeldBackRepeatStillMovesTheReferencePoint) {
    SwipeStage stage;
    stage.Drag(kCentre, {{12, 0}, {13, 0}, {0, 8}, {0, 3}});
    EXPECT_EQ(stage.got, (std::vector<FingerDir>{FingerDir::Right, FingerDir::Up}));
    stage.got.clear();
    stage.Drag(kCentre, {{12, 0}, {13, 0}, {-12, 0}});
    EXPECT_EQ(stage.got, (std::vector<FingerDir>{FingerDir::Right, FingerDir::Left}));
}

// A receiver that drops a direction (a full queue) lets the same touch offer it again;
// each new touch starts afresh.
TEST(Swipe, ADroppedDirectionIsEmittedAgain) {
    SwipeStage stage;
    int drops = 2;
    stage.finger->OnTouchFinished.push_back([&](FingerDir) {
        if (drops > 0) {
            --drops;
            stage.finger->DirectionDropped();
        }
    });
    stage.Drag(kCentre, Slow({50, 0}, 5));
    EXPECT_EQ(stage.got, (std::vector<FingerDir>{FingerDir::Right, FingerDir::Right, FingerDir::Right}));
    stage.got.clear();
    stage.Drag(kCentre, {{15, 0}});
    EXPECT_EQ(stage.got, std::vector<FingerDir>{FingerDir::Right});
}

// Phones batch touch events: a whole flick may arrive between two frames, or its motion
// with the press or with the lift. Each step is seen in a frame of its own, so the flick
// emits its direction.
TEST(Swipe, AFlickBatchedIntoOneOrTwoFramesEmitsItsDirection) {
    struct Case {
        const char* what;
        std::vector<int> framesAfter;  // after the down, the move and the up: frames stepped
    };
    const Case cases[] = {
        {"down, move, up in one frame", {0, 0, 1}},
        {"down and move in one frame, up in the next", {0, 1, 1}},
        {"down in one frame, move and up in the next", {1, 0, 1}},
    };
    SwipeStage stage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage.got.clear();
        stage.scene.engine->TouchDown(0, kCentre);
        stage.scene.Step(c.framesAfter[0]);
        stage.scene.engine->TouchMove(0, kCentre + Vector2(0.0f, -60.0f));
        stage.scene.Step(c.framesAfter[1]);
        stage.scene.engine->TouchUp(0);
        stage.scene.Step(c.framesAfter[2]);
        stage.scene.Step(3);
        EXPECT_EQ(stage.got, std::vector<FingerDir>{FingerDir::Down});
        EXPECT_FALSE(stage.finger->IsCanMove);
    }
}

TEST(Swipe, DirectionDecision) {
    using D = FingerDir;
    struct Case {
        Vector3 start, end;
        D want;
    };
    const Case cases[] = {
        {{0, 0, 0}, {9.99f, 9.99f, 0}, D::None}, {{0, 0, 0}, {10, 0, 0}, D::Right}, {{0, 0, 0}, {-10, 0, 0}, D::Left},
        {{0, 0, 0}, {0, 10, 0}, D::Up},          {{0, 0, 0}, {0, -10, 0}, D::Down}, {{5, 5, 0}, {-7, 17, 0}, D::Left},
        {{0, 0, 0}, {12, 13, 0}, D::Up},         {{0, 0, 0}, {0, 0, 50}, D::None},  {{3, 0, 0}, {3, 0, 0}, D::None},
    };
    for (const Case& c : cases) EXPECT_EQ(FingerEvent::GetFingerDir(c.start, c.end), c.want) << c.end.x << "," << c.end.y;
}

TEST(FingerDirHelper, Conversions) {
    using D = FingerDir;
    struct Case {
        D dir;
        Vector3 angle, step;
    };
    const Case cases[] = {
        {D::Up, {0, 0, 0}, {0, 0, 1}},      {D::Right, {0, 90, 0}, {1, 0, 0}},
        {D::Down, {0, 180, 0}, {0, 0, -1}}, {D::Left, {0, 270, 0}, {-1, 0, 0}},
        {D::None, {0, 0, 0}, {0, 0, 1}},    {static_cast<D>(9), {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FingerDirHelper::FingerDirToAngle(c.dir), c.angle) << static_cast<int>(c.dir);
        EXPECT_EQ(FingerDirHelper::FingerDirToMoveDir(c.dir), c.step) << static_cast<int>(c.dir);
    }
}

}  // namespace
}  // namespace tumblo::test
