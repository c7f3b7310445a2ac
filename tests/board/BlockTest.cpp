// The moving block: placement, slide timing and state, the success test at rest, and the
// bump on the pivot it hit.
#include <gtest/gtest.h>

#include "anim/CollideAnimation.h"
#include "app/PlayerPrefsManager.h"
#include "board/GameScene.h"
#include "platform/Rendering.h"
#include "support/ExpectVec.h"

namespace tumblo::test {
namespace {

constexpr float kEps = 1e-4f;

GameObject* Pivot(const GameScene& s, const char* name) { return s.Find(std::string("Board/Board3D/Block/") + name)->gameObject(); }

TEST(Block, StandsOnItsStartCellAndReturnsThereOnRestart) {
    GameScene scene;
    SetLevels({Drawn({"......", "......", "....S.", "......", "......"})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    ExpectVec(scene.BlockPos(), {4.2f, 0.2f, 2.1f});
    EXPECT_EQ(Material::Find("BlockMat")->GetColor("_Diffuse"), play.MobjThemeColor());

    for (FingerDir d : {FingerDir::Up, FingerDir::Left, FingerDir::Down}) {
        play.Move(d);
        scene.Step(20);
    }
    ASSERT_NE(scene.BlockPos().x, 4.2f);
    play.Restart();
    ExpectVec(scene.BlockPos(), {4.2f, 0.2f, 2.1f});
    EXPECT_EQ(scene.panel->PaintedCount(), 0);
    EXPECT_EQ(play.GameProgress, 1);
}

// +3 cells in x: 3.15 in 0.12 s as ever, eased in and out: under way from the first frame
// but behind an even pace, half way at half time, ahead of it after, exact at the end;
// Moving until the arrival, then the squash on Right.
TEST(Block, SlidesThreeCellsRightIn120MillisecondsEasedInAndOut) {
    GameScene scene;
    SetLevels({Drawn({"S...", "...."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    play.Move(FingerDir::Right);
    float last = 0.0f;
    for (int frame = 1; frame <= 6; ++frame) {
        EXPECT_EQ(play.MState(), MoveState::Moving) << frame;
        scene.Step();
        const float x = scene.BlockPos().x, even = 3.15f * static_cast<float>(frame) / 6.0f;
        EXPECT_GT(x, last) << frame;
        if (frame < 3) {
            EXPECT_LT(x, even - 0.05f) << frame;
        } else if (frame == 3) {
            EXPECT_NEAR(x, 1.575f, kEps);
        } else if (frame < 6) {
            EXPECT_GT(x, even + 0.05f) << frame;
        }
        EXPECT_NEAR(scene.BlockPos().z, 1.05f, kEps);
        last = x;
    }
    EXPECT_NEAR(scene.BlockPos().x, 3.15f, kEps);
    EXPECT_EQ(play.MState(), MoveState::Stoped);
    EXPECT_EQ(scene.block->MoveTrf->parent()->gameObject(), Pivot(scene, "Right"));
}

TEST(Block, SlidesTwoCellsDownIn80MillisecondsAndSquashesOnZ) {
    GameScene scene;
    SetLevels({Drawn({"S", ".", "."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    play.Move(FingerDir::Down);
    scene.Step(3);
    EXPECT_EQ(play.MState(), MoveState::Moving);
    EXPECT_LT(scene.BlockPos().z, 2.1f - 2.1f * 0.75f);  // ahead of an even pace, easing in
    EXPECT_GT(scene.BlockPos().z, 0.0f);
    scene.Step();
    EXPECT_EQ(play.MState(), MoveState::Stoped);
    EXPECT_NEAR(scene.BlockPos().z, 0.0f, kEps);

    Transform* down = Pivot(scene, "Down")->transform();
    EXPECT_EQ(scene.block->MoveTrf->parent(), down);
    const float b = CollideAnimation::kBulge;
    scene.Advance(85000);
    ExpectVec(down->localScale(), {b, b, CollideAnimation::kSquash});
    scene.Advance(85000);
    ExpectVec(down->localScale(), {1.0f, 1.0f, 1.0f});
}

// The squash takes x to 0.85 in 0.085 s and restores it in another 0.085 s; a new slide
// in the middle of it ends it at once and takes the body back.
TEST(Block, BumpTimingAndANewSlideInTheMiddleOfIt) {
    GameScene scene;
    SetLevels({Drawn({"....", "S..."})});  // not won by the slides: they go on
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    const Vector3 bodyLocal = scene.block->MoveTrf->localPosition();
    const Vector3 bodyScale = scene.block->MoveTrf->localScale();
    play.Move(FingerDir::Right);
    scene.Step(6);
    ASSERT_EQ(play.MState(), MoveState::Stoped);
    Transform* right = Pivot(scene, "Right")->transform();

    const float b = CollideAnimation::kBulge;
    scene.Advance(42500);
    EXPECT_LT(right->localScale().x, 1.0f - 0.15f * 0.5f);
    scene.Advance(42500);
    ExpectVec(right->localScale(), {CollideAnimation::kSquash, b, b});
    scene.Advance(42500);
    EXPECT_NEAR(right->localScale().x, 1.0f - 0.15f * 0.5f, kEps);
    scene.Advance(42500);
    ExpectVec(right->localScale(), {1.0f, 1.0f, 1.0f});
    // Every pivot keeps the common scale.
    for (const char* name : {"Left", "Right", "Up", "Down"}) ExpectVec(Pivot(scene, name)->transform()->localScale(), {1, 1, 1});

    // Slide back left, then interrupt its squash with a slide right.
    play.Move(FingerDir::Left);
    scene.Step(6);
    Transform* left = Pivot(scene, "Left")->transform();
    ASSERT_EQ(scene.block->MoveTrf->parent(), left);
    scene.Advance(40000);
    ASSERT_LT(left->localScale().x, 1.0f);
    play.Move(FingerDir::Right);
    ExpectVec(left->localScale(), {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(scene.block->MoveTrf->parent(), scene.block->transform());
    ExpectVec(scene.block->MoveTrf->localPosition(), bodyLocal);
    ExpectVec(scene.block->MoveTrf->localScale(), bodyScale);
}

// Undo's slide back and the lean against a wall ease in and out as a slide does: behind an
// even pace in their first quarter, half way at half time, exactly there at the end.
TEST(Block, TheSlideBackAndTheLeanEaseAsASlideDoes) {
    GameScene scene;
    SetLevels({Drawn({"S...", "...."})});
    scene.Step();
    PlayMgr::Instance().Play(1);
    MoveMgr& block = *scene.block;
    const auto micros = [](float seconds) { return static_cast<int64_t>(seconds * 1e6f + 0.5f); };

    block.SlideBack({3, 1});  // 3.15 along x
    scene.Advance(micros(MoveMgr::kSlideBackTime * 0.25f));
    EXPECT_GT(scene.BlockPos().x, 0.0f);
    EXPECT_LT(scene.BlockPos().x, 3.15f * 0.25f - 0.05f);
    scene.Advance(micros(MoveMgr::kSlideBackTime * 0.25f));
    EXPECT_NEAR(scene.BlockPos().x, 3.15f * 0.5f, 1e-3f);
    scene.Advance(micros(MoveMgr::kSlideBackTime * 0.5f));
    ExpectVec(scene.BlockPos(), {3.15f, 0.2f, 1.05f});
    EXPECT_EQ(block.MState(), MoveState::Stoped);

    const float lean = MoveMgr::kNudgeShare * 1.05f, out = MoveMgr::kNudgeTime * 0.5f;
    block.Nudge({0, -1});
    scene.Advance(micros(out * 0.25f));
    EXPECT_LT(1.05f - scene.BlockPos().z, lean * 0.25f);
    scene.Advance(micros(out * 0.25f));
    EXPECT_NEAR(1.05f - scene.BlockPos().z, lean * 0.5f, 1e-3f);
    scene.Advance(micros(out * 0.5f));
    EXPECT_NEAR(1.05f - scene.BlockPos().z, lean, 1e-4f);
    scene.Advance(micros(out * 0.5f));
    EXPECT_NEAR(1.05f - scene.BlockPos().z, lean * 0.5f, 1e-3f);
    scene.Advance(micros(out * 0.5f));
    ExpectVec(scene.BlockPos(), {3.15f, 0.2f, 1.05f});
}

// A swipe that cannot move the block still runs the success test once, before Move
// returns (the win is stored at once and shown after its hold), and its sweep paints the
// start tile only.
TEST(Block, ZeroSlideRestsAtOnceAndRunsTheSuccessTest) {
    GameScene scene;
    SetLevels({Drawn({"S"}), Drawn({"S."})});
    scene.Step();
    PlayerPrefsManager::Instance().SetCurrentLevel(1);
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    const int focusBefore = StubStart::focusCount;
    play.Move(FingerDir::Up);
    EXPECT_EQ(play.MState(), MoveState::Stoped);
    EXPECT_EQ(PlayerPrefsManager::Instance().CurrentLevel(), 2);
    EXPECT_TRUE(play.WinHeld());
    EXPECT_EQ(scene.block->MoveTrf->parent(), scene.block->transform());
    scene.Step(3);
    EXPECT_EQ(scene.Tile(0, 0).State, 1);
    EXPECT_EQ(play.GameProgress, 1);
    scene.Step(40);  // the hold of 0.8 s, the hop landed
    EXPECT_EQ(StubStart::focusCount, focusBefore + 1);
    ExpectVec(scene.BlockPos(), {0.0f, 0.2f, 0.0f});
}

}  // namespace
}  // namespace tumblo::test
