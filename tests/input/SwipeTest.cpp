// Swipe detection through real touches on the game scene's overlay: thresholds, one move
// a stroke, deliberate turns, and the cases that must emit nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// A stroke as the points the finger passes after its press (canvas units from the press),
// one touch event each.
using Stroke = std::vector<Vector2>;

constexpr float kPi = 3.14159265f;

// From the end of `s`, `steps` even steps covering `by`.
Stroke Then(Stroke s, Vector2 by, int steps) {
    const Vector2 from = s.empty() ? Vector2(0.0f) : s.back();
    for (int i = 1; i <= steps; ++i) s.push_back(from + by * (static_cast<float>(i) / static_cast<float>(steps)));
    return s;
}
Stroke Line(Vector2 by, int steps) { return Then({}, by, steps); }

// A thumb's arc: the tip circles the thumb's joint at `joint` (seen from the press) and
// turns `degrees` about it, counterclockwise when positive.
Stroke Arc(Vector2 joint, float degrees, int steps) {
    const float radius = glm::length(joint);
    const float base = std::atan2(-joint.y, -joint.x);
    Stroke s;
    for (int i = 1; i <= steps; ++i) {
        const float a = base + degrees * kPi / 180.0f * static_cast<float>(i) / static_cast<float>(steps);
        s.push_back(joint + radius * Vector2(std::cos(a), std::sin(a)));
    }
    return s;
}

// Along `by`, swaying across it by up to `amplitude` in `waves` full waves; the sway
// grows in over the first quarter, as a hand settles into the stroke.
Stroke Wobbly(Vector2 by, float amplitude, int waves, int steps) {
    const Vector2 across = glm::normalize(Vector2(-by.y, by.x));
    Stroke s;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float sway = amplitude * std::min(1.0f, 4.0f * t) * std::sin(2.0f * kPi * static_cast<float>(waves) * t);
        s.push_back(by * t + across * sway);
    }
    return s;
}

// A hand-drawn swipe along `by` that bows out sideways by `bend` of its length at the
// middle (a quadratic curve), with a touch sensor's pixel of jitter in every event.
Stroke Bent(Vector2 by, float bend, int steps, unsigned seed) {
    const Vector2 across = Vector2(-by.y, by.x);
    const Vector2 control = by * 0.5f + across * (2.0f * bend);
    Stroke s;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        seed = seed * 1103515245u + 12345u;
        const float jx = static_cast<float>((seed >> 16) % 3) - 1.0f;
        seed = seed * 1103515245u + 12345u;
        const float jy = static_cast<float>((seed >> 16) % 3) - 1.0f;
        s.push_back(2.0f * (1.0f - t) * t * control + t * t * by + Vector2(jx, jy));
    }
    return s;
}

// One finger goes down at the centre, passes the stroke's points a frame each, and lifts.
std::vector<FingerDir> Draw(SwipeStage& stage, const Stroke& stroke) {
    stage.got.clear();
    stage.scene.engine->TouchDown(0, kCentre);
    stage.scene.Step();
    for (const Vector2& p : stroke) {
        stage.scene.engine->TouchMove(0, kCentre + p);
        stage.scene.Step();
    }
    stage.scene.engine->TouchUp(0);
    stage.scene.Step();
    return stage.got;
}

TEST(Swipe, OneStrokeIsOneMoveUnlessItTurnsOnPurpose) {
    using D = FingerDir;
    struct Case {
        const char* what;
        Stroke stroke;
        std::vector<D> want;
    };
    const Case cases[] = {
        {"a tap", {}, {}},
        {"9 right", {{9, 0}}, {}},
        {"9 right, 9 up", {{9, 9}}, {}},
        {"10 right", {{10, 0}}, {D::Right}},
        {"10 left", {{-10, 0}}, {D::Left}},
        {"10 up", {{0, 10}}, {D::Up}},
        {"10 down", {{0, -10}}, {D::Down}},
        {"12 right, 12 up: a diagonal is horizontal", {{12, 12}}, {D::Right}},
        {"12 left, 12 down", {{-12, -12}}, {D::Left}},
        {"12 right, 13 up", {{12, 13}}, {D::Up}},
        {"a two-event flick of 30 right", {{30, 0}}, {D::Right}},
        {"a two-event flick of 30 down", {{0, -30}}, {D::Down}},
        {"the first direction is that of the whole travel", {{4, 3}, {7, 12}}, {D::Up}},
        {"300 right slowly", Line({300, 0}, 60), {D::Right}},
        {"300 right in 6 frames", Line({300, 0}, 6), {D::Right}},
        // The end of the stroke bends the whole of it by 7 degrees: the hook is too short.
        {"a hook down at the end", Then(Line({300, 0}, 15), {4, -37}, 3), {D::Right}},
        {"a hook back at the end", Then(Line({0, 250}, 10), {-40, -20}, 2), {D::Up}},
        {"an upward thumb arc", Arc({400, 0}, -70, 20), {D::Up}},
        {"a left thumb's upward arc", Arc({-400, 0}, 70, 20), {D::Up}},
        {"a sideways thumb arc", Arc({0, -350}, 60, 20), {D::Left}},
        {"a wobbly diagonal", Wobbly({220, 220}, 10, 3, 40), {D::Up}},
        {"a wobbly diagonal down the other way", Wobbly({-260, -190}, 8, 4, 40), {D::Left}},
        {"a steep wobbly diagonal", Wobbly({-150, 240}, 6, 3, 40), {D::Up}},
        // Deliberate turns: 60 units in the new direction, twice the other axis.
        {"a drawn L: 250 right, then 250 up", Then(Line({250, 0}, 10), {0, 250}, 10), {D::Right, D::Up}},
        {"an L drawn slowly, its second leg drifting", Then(Line({250, 0}, 50), {20, 250}, 50), {D::Right, D::Up}},
        {"right, then 59 up", Then(Line({200, 0}, 10), {0, 59}, 3), {D::Right}},
        {"right, then 60 up", Then(Line({200, 0}, 10), {0, 60}, 3), {D::Right, D::Up}},
        {"right, then up-left at 45 degrees", Then(Line({200, 0}, 10), {-100, 100}, 5), {D::Right}},
        {"right, then up at twice the sideways drift", Then(Line({200, 0}, 10), {-40, 80}, 4), {D::Right, D::Up}},
        {"right and back left", Then(Line({200, 0}, 10), {-200, 0}, 10), {D::Right, D::Left}},
        {"a zigzag", Then(Then(Line({120, 0}, 6), {0, 120}, 6), {120, 0}, 6), {D::Right, D::Up, D::Right}},
    };
    SwipeStage stage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Draw(stage, c.stroke), c.want);
        EXPECT_FALSE(stage.finger->IsCanMove);
    }
}

// Hand-drawn swipes bend; each that bends by up to a fifth of its length is one move, in
// the direction it was drawn.
TEST(Swipe, BentHandDrawnSwipesAreOneMoveEach) {
    using D = FingerDir;
    const struct {
        Vector2 by;
        D dir;
    } directions[] = {{{1, 0}, D::Right}, {{-1, 0}, D::Left}, {{0, 1}, D::Up}, {{0, -1}, D::Down}};
    SwipeStage stage;
    unsigned seed = 1;
    for (const auto& d : directions) {
        for (float length : {120.0f, 300.0f, 450.0f}) {
            for (float bend : {-0.2f, -0.12f, -0.05f, 0.05f, 0.12f, 0.2f}) {
                SCOPED_TRACE(std::to_string(length) + " units, bent by " + std::to_string(bend));
                const int steps = static_cast<int>(length / 12.0f);
                EXPECT_EQ(Draw(stage, Bent(d.by * length, bend, steps, seed++)), std::vector<D>{d.dir});
            }
        }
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

// A receiver that drops a direction (a full queue) lets the same touch offer it again as
// it goes on, a first direction and a turn alike; each new touch starts afresh.
TEST(Swipe, ADroppedDirectionIsOfferedAgain) {
    using D = FingerDir;
    SwipeStage stage;
    D refuse = D::None;
    int drops = 0;
    stage.finger->OnTouchFinished.push_back([&](D d) {
        if (d == refuse && drops > 0) {
            --drops;
            stage.finger->DirectionDropped();
        }
    });
    refuse = D::Right;
    drops = 2;
    EXPECT_EQ(Draw(stage, Line({50, 0}, 5)), (std::vector<D>{D::Right, D::Right, D::Right}));
    // Refused once at 60 units up; offered again at 80, the turn measured from its start.
    refuse = D::Up;
    drops = 1;
    EXPECT_EQ(Draw(stage, Then(Line({100, 0}, 5), {0, 120}, 6)), (std::vector<D>{D::Right, D::Up, D::Up}));
    EXPECT_EQ(Draw(stage, {{15, 0}}), std::vector<D>{D::Right});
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
