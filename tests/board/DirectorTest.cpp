// The board director and the game scene: camera placement, obstacle pooling, what a level
// start leaves behind of the previous level, and the scene template itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/Camera.h"
#include "platform/Time.h"
#include "board/GameScene.h"

namespace tumblo::test {
namespace {

constexpr float kEps = 1e-4f;

Level Open(int32_t w, int32_t h) {
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    rows.back()[0] = 'S';
    return Drawn(rows);
}

struct CameraCase {
    int32_t w, h;          // board
    int screenW, screenH;  // pixels
};

std::string Name(int32_t w, int32_t h, int sw, int sh) {
    return std::to_string(w) + "x" + std::to_string(h) + " on " + std::to_string(sw) + "x" + std::to_string(sh);
}

// Where the board (its rails whole, and a block's height above them) shows on the screen.
struct OnScreen {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
OnScreen BoardOnScreen(const GameScene& scene, int32_t w, int32_t h) {
    const Camera* camera = Camera::main();
    const Transform* frame = scene.Find("Board/Board3D");
    const float t = scene.panel->BoundUp->localScale().x, rail = scene.panel->BoundUp->localScale().y * 0.5f;
    const float x0 = -0.5f - t, x1 = static_cast<float>(w - 1) * 1.05f + 0.5f + t;
    const float z0 = -0.5f - t, z1 = static_cast<float>(h - 1) * 1.05f + 0.5f + t;
    OnScreen s;
    for (const float y : {-rail, rail + 1.0f}) {
        for (const float x : {x0, x1}) {
            for (const float z : {z0, z1}) {
                const Vector3 p = camera->WorldToScreenPoint(frame->TransformPoint({x, y, z}));
                EXPECT_GT(p.z, camera->nearClipPlane);
                s.x0 = std::min(s.x0, p.x), s.x1 = std::max(s.x1, p.x);
                s.y0 = std::min(s.y0, p.y), s.y1 = std::max(s.y1, p.y);
            }
        }
    }
    return s;
}

// Every board from the first levels' 3x2 to 16x16, square or not, on phones from 5:3 (shown
// as 9:16, with bands) to 9:20 and on a landscape window: whole on the screen, clear of the
// overlay's header and buttons (the scene's margins), and centred in what they leave free.
// A board that fills the width touches the side margins; none is drawn larger than fits.
TEST(Director, CameraKeepsEveryBoardWholeAndCentredOnPhoneShapes) {
    const Vector2Int boards[] = {{3, 2}, {2, 3}, {5, 7}, {9, 9}, {14, 14}, {16, 16}, {12, 16}, {16, 12}, {16, 3}, {3, 16}};
    const Vector2Int windows[] = {{1080, 1800}, {1080, 1920}, {1080, 2160}, {1080, 2340}, {1080, 2400}, {1920, 1080}};
    GameScene scene;
    scene.Step();
    const _3DMgr& board = *scene.board;
    ASSERT_GT(board.MarginSide, 0.0f);
    ASSERT_GT(board.MarginTop, 0.0f);
    ASSERT_GT(board.MarginBottom, 0.0f);
    for (const Vector2Int win : windows) {
        scene.engine->SetWindowSize(win.x, win.y);
        const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
        ASSERT_LE(sw * 16.0f, sh * 9.0f + 16.0f) << "the game's screen is never wider than 9:16";
        const float unit = sw / 1080.0f;
        const float left = board.MarginSide * unit, right = sw - left;
        const float bottom = board.MarginBottom * unit, top = sh - board.MarginTop * unit;
        for (const Vector2Int b : boards) {
            SCOPED_TRACE(Name(b.x, b.y, win.x, win.y));
            SetLevels({Open(b.x, b.y)});
            PlayMgr::Instance().Play(1);
            const OnScreen s = BoardOnScreen(scene, b.x, b.y);
            EXPECT_GE(s.x0, left - 1.0f);
            EXPECT_LE(s.x1, right + 1.0f);
            EXPECT_GE(s.y0, bottom - 1.0f);
            EXPECT_LE(s.y1, top + 1.0f);
            EXPECT_NEAR(s.x0 - 0.0f, sw - s.x1, 1.0f) << "centred sideways";
            EXPECT_NEAR(s.y0 - bottom, top - s.y1, 2.0f) << "centred between header and buttons";
            if (b.x >= 14) {
                EXPECT_LT(s.x0, left + 0.01f * sw) << "a wide board uses the whole width";
            }
            // The camera stands over the board's centre line.
            EXPECT_NEAR(scene.board->CameraTrf->position().x, scene.panel->CenterPos().x, kEps);
        }
    }
}

// The whole board, its borders and the block are on screen, and a swipe moves the block
// the way the finger went.
TEST(Director, CameraShowsTheWholeBoardTheRightWayRound) {
    const CameraCase cases[] = {{5, 7, 1080, 1920}, {8, 8, 1080, 1920}, {10, 10, 1080, 1920}, {3, 3, 1080, 2340}};
    GameScene scene;
    scene.Step();
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        scene.engine->SetScreenSize(c.screenW, c.screenH);
        SetLevels({Open(c.w, c.h)});
        PlayMgr::Instance().Play(1);
        scene.Step();
        const Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        const Transform* frame = scene.Find("Board/Board3D");
        const float pitch = 1.05f, t = scene.panel->BoundUp->localScale().x;
        const float x0 = -0.5f - t, x1 = static_cast<float>(c.w - 1) * pitch + 0.5f + t;
        const float z0 = -0.5f - t, z1 = static_cast<float>(c.h - 1) * pitch + 0.5f + t;
        for (const Vector3 corner : {Vector3(x0, 0, z0), Vector3(x1, 0, z0), Vector3(x0, 0, z1), Vector3(x1, 0, z1),
                                     Vector3(x1, 1, z1), Vector3(x0, 1, z1)}) {
            const Vector3 s = camera->WorldToScreenPoint(frame->TransformPoint(corner));
            EXPECT_GT(s.z, 0.0f);
            EXPECT_GE(s.x, 0.0f);
            EXPECT_LE(s.x, static_cast<float>(c.screenW));
            EXPECT_GE(s.y, 0.0f);
            EXPECT_LE(s.y, static_cast<float>(c.screenH));
        }
        const Vector3 before = camera->WorldToScreenPoint(scene.block->transform()->position());
        PlayMgr::Instance().Move(FingerDir::Right);
        scene.Step(20);
        const Vector3 right = camera->WorldToScreenPoint(scene.block->transform()->position());
        EXPECT_GT(right.x, before.x + 50.0f);
        PlayMgr::Instance().Move(FingerDir::Up);
        scene.Step(20);
        const Vector3 up = camera->WorldToScreenPoint(scene.block->transform()->position());
        EXPECT_GT(up.y, right.y + 50.0f);
    }
}

int ActiveChildren(const Transform* t) {
    int n = 0;
    for (const Transform* child : t->children()) n += child->gameObject()->activeSelf() ? 1 : 0;
    return n;
}

// Only obstacle cells show a block, at height 0, whichever start step runs first. Built
// before the obstacle manager's start, the level's clones come first and the template
// joins the pool after them, hidden even if the scene left it visible; built after it,
// the template is the first pool block.
void ExpectObstaclePooling(bool builtDuringPanelStart) {
    GameScene scene;
    const Level six = Drawn({"#.#.", ".#.#", "S.##"});
    const Level four = Drawn({"#..#", "....", "S.##"});
    const Level seven = Drawn({"##.#", ".#..", "S###"});
    SetLevels({six, four, seven});
    GameObject* tmpl = scene.obstacles->ObstacleObj;
    if (builtDuringPanelStart) {
        StubStart::onCreate = [] { PlayMgr::Instance().Play(1); };
    } else {
        tmpl->SetActive(true);  // as if the scene had left it standing
        PlayMgr::Instance().Play(1);
    }
    scene.Step(2);
    const Transform* content = scene.obstacles->Content;
    const auto& pool = scene.obstacles->GetObstacles();

    auto expectShown = [&](const Level& level) {
        std::vector<Vector2Int> cells;
        for (const CubeItem& c : level.cubeItems) {
            if (c.cubeType == CubeType::Obstacle) cells.push_back(c.cubePos);
        }
        EXPECT_EQ(ActiveChildren(content), static_cast<int>(cells.size()));
        for (size_t i = 0; i < pool.size(); ++i) {
            EXPECT_EQ(pool[i]->activeSelf(), i < cells.size()) << i;
            if (i >= cells.size()) continue;
            const Vector3 p = pool[i]->transform()->localPosition();
            EXPECT_NEAR(p.x, static_cast<float>(cells[i].x) * 1.05f, kEps);
            EXPECT_NEAR(p.y, 0.0f, kEps);
            EXPECT_NEAR(p.z, static_cast<float>(cells[i].y) * 1.05f, kEps);
        }
    };
    expectShown(six);
    ASSERT_EQ(pool.size(), builtDuringPanelStart ? 6u : 7u);
    EXPECT_EQ(builtDuringPanelStart ? pool.front() : pool.back(), tmpl);

    PlayMgr::Instance().Play(2);
    expectShown(four);
    PlayMgr::Instance().Play(3);
    expectShown(seven);
    EXPECT_EQ(pool.size(), 7u);
    EXPECT_TRUE(tmpl->activeSelf());  // in use now, on a cell of its own
    StubStart::onCreate = nullptr;
}

TEST(Director, ObstaclesArePooledWhenTheLevelIsBuiltBeforeAnyStart) { ExpectObstaclePooling(false); }

TEST(Director, ObstaclesArePooledWhenTheLevelIsBuiltInThePanelManagersStart) { ExpectObstaclePooling(true); }

// Starting a level while the last one's slide and sweep are in flight: neither reaches
// the new board.
TEST(Director, LevelStartEndsTheRunningSlideAndSweep) {
    GameScene scene;
    SetLevels({Drawn({"S......."}), Drawn({"...", ".S.", "..."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    play.Move(FingerDir::Right);
    scene.Step(3);
    ASSERT_EQ(play.MState(), MoveState::Moving);
    ASSERT_GT(scene.panel->PaintedCount(), 0);
    const int focus = StubStart::focusCount;

    play.Play(2);
    EXPECT_EQ(play.MState(), MoveState::Stoped);
    scene.Step(30);
    EXPECT_NEAR(scene.BlockPos().x, 1.05f, kEps);
    EXPECT_NEAR(scene.BlockPos().z, 1.05f, kEps);
    EXPECT_EQ(scene.panel->PaintedCount(), 0);
    EXPECT_EQ(play.GameProgress, 1);
    EXPECT_EQ(StubStart::focusCount, focus);  // the old slide never reported its arrival
    EXPECT_EQ(scene.block->MoveTrf->parent(), scene.block->transform());

    // The new level plays normally.
    play.Move(FingerDir::Up);
    scene.Step(10);
    EXPECT_NEAR(scene.BlockPos().z, 2.1f, kEps);
    EXPECT_EQ(play.GameProgress, 2);
}

TEST(Director, ResetAfterMovesRestoresFloorAndBlock) {
    GameScene scene;
    SetLevels({Drawn({"....", ".#..", "S..."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    for (FingerDir d : {FingerDir::Right, FingerDir::Up, FingerDir::Left}) {
        play.Move(d);
        scene.Step(15);
    }
    ASSERT_GT(scene.panel->PaintedCount(), 3);
    scene.board->Reset();
    EXPECT_EQ(scene.panel->PaintedCount(), 0);
    EXPECT_NEAR(scene.BlockPos().x, 0.0f, kEps);
    EXPECT_NEAR(scene.BlockPos().z, 0.0f, kEps);
}

TEST(Director, TwoOriginsStartTheBlockOnTheFirst) {
    GameScene scene;
    Level level = Drawn({"..S", "S.."});  // (0, 0) is listed before (2, 1)
    SetLevels({level});
    PlayMgr::Instance().Play(1);
    EXPECT_NEAR(scene.BlockPos().x, 0.0f, kEps);
    EXPECT_NEAR(scene.BlockPos().z, 0.0f, kEps);
}

TEST(GameSceneTemplate, LoadsWholeWithoutErrors) {
    GameScene scene;
    ASSERT_NE(scene.root, nullptr);
    ASSERT_NE(scene.board, nullptr);
    EXPECT_EQ(scene.board->ItemLength, 1.0f);
    EXPECT_EQ(scene.board->Space, 0.05f);
    ASSERT_NE(scene.panel, nullptr);
    ASSERT_NE(scene.block, nullptr);
    ASSERT_NE(scene.obstacles, nullptr);
    EXPECT_EQ(scene.panel->ItemLength, 1.0f);
    EXPECT_EQ(scene.block->Space, 0.05f);
    EXPECT_EQ(scene.obstacles->Space, 0.05f);
    EXPECT_NE(scene.board->CameraTrf, nullptr);
    for (const char* pivot : {"Left", "Right", "Up", "Down"}) {
        Transform* t = scene.Find(std::string("Board/Board3D/Block/") + pivot);
        ASSERT_NE(t, nullptr) << pivot;
        EXPECT_NE(t->gameObject()->GetComponent<AnimationMgr>(), nullptr) << pivot;
    }
    EXPECT_NE(scene.block->GetComponent<AnimationMgr>(), nullptr);
    EXPECT_FALSE(scene.obstacles->ObstacleObj->activeSelf());
    EXPECT_FALSE(scene.panel->BottomObj->activeSelf());
    EXPECT_EQ(UIManager::Canvas, scene.Find("Canvas")->gameObject());
    ASSERT_NE(UIManager::UICamera, nullptr);
    EXPECT_TRUE(UIManager::UICamera->orthographic);
    EXPECT_FALSE(UIManager::UICamera->clearColorBuffer);
    EXPECT_EQ(Camera::main(), scene.board->CameraTrf->gameObject()->GetComponent<Camera>());

    SetLevels({Open(5, 7)});
    StubStart::onCreate = [] { PlayMgr::Instance().Play(1); };
    scene.Step(5);
    EXPECT_EQ(UIManager::TopUI(), UITagType::UIStart);
    EXPECT_EQ(scene.panel->XItems, 5);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
}  // namespace tumblo::test
