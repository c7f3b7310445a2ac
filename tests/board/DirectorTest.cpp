// The board director and the game scene: camera placement, obstacle pooling, what a level
// start leaves behind of the previous level, and the scene template itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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

// The frame's outline: its outer edge at the rails' top, and the whole rails' corners.
struct Frame {
    float x0, x1, z0, z1, bottom, top;  // in the board's frame
};
Frame FrameOf(const GameScene& scene, int32_t w, int32_t h) {
    const float t = scene.panel->BoundUp->localScale().x, rail = scene.panel->BoundUp->localScale().y * 0.5f;
    // The rails stand centred on the floor's plate.
    const float y = scene.Find("Board/Board3D")->InverseTransformPoint(scene.panel->BG->position()).y;
    return {-0.5f - t, static_cast<float>(w - 1) * 1.05f + 0.5f + t, -0.5f - t, static_cast<float>(h - 1) * 1.05f + 0.5f + t,
            y - rail, y + rail};
}

// Where the frame shows on the screen.
struct OnScreen {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
OnScreen BoardOnScreen(const GameScene& scene, int32_t w, int32_t h) {
    const Camera* camera = Camera::main();
    const Transform* board = scene.Find("Board/Board3D");
    const Frame f = FrameOf(scene, w, h);
    OnScreen s;
    for (const float y : {f.bottom, f.top}) {
        for (const float x : {f.x0, f.x1}) {
            for (const float z : {f.z0, f.z1}) {
                const Vector3 p = camera->WorldToScreenPoint(board->TransformPoint({x, y, z}));
                EXPECT_GT(p.z, camera->nearClipPlane);
                EXPECT_LT(p.z, camera->farClipPlane);
                s.x0 = std::min(s.x0, p.x), s.x1 = std::max(s.x1, p.x);
                s.y0 = std::min(s.y0, p.y), s.y1 = std::max(s.y1, p.y);
            }
        }
    }
    return s;
}

const Vector2Int kBoards[] = {{2, 1}, {1, 2}, {3, 2}, {3, 4}, {5, 6}, {5, 7}, {8, 9}, {9, 9}, {10, 11}, {11, 12},
                              {14, 14}, {16, 16}, {12, 16}, {16, 12}, {16, 3}, {3, 16}, {100, 100}, {2, 60}};
// Phones from 5:3 (shown as 9:16, with bands) to 9:21, a 3:4 tablet window and a landscape
// one, both letterboxed to 9:16.
const Vector2Int kWindows[] = {{1080, 1800}, {1080, 1920}, {1080, 2160}, {1080, 2340},
                               {1080, 2520}, {768, 1024},  {1920, 1080}};

// Every board, from 2x1 to 16x16 and the daily sizes, on every phone shape: whole on the
// screen, clear of the overlay's header and buttons (the scene's margins), centred in what
// they leave free, and filling the same share of it, across or down, whichever it meets
// first: a small board does not float in empty space.
TEST(Director, CameraFramesEveryBoardToTheSameShareOfThePlayArea) {
    GameScene scene;
    scene.Step();
    const _3DMgr& board = *scene.board;
    ASSERT_GT(board.MarginSide, 0.0f);
    ASSERT_GT(board.MarginTop, 0.0f);
    ASSERT_GT(board.MarginBottom, 0.0f);
    for (const Vector2Int win : kWindows) {
        scene.engine->SetWindowSize(win.x, win.y);
        const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
        ASSERT_LE(sw * 16.0f, sh * 9.0f + 16.0f) << "the game's screen is never wider than 9:16";
        const float unit = sw / 1080.0f;
        const float left = board.MarginSide * unit, right = sw - left;
        const float bottom = board.MarginBottom * unit, top = sh - board.MarginTop * unit;
        for (const Vector2Int b : kBoards) {
            SCOPED_TRACE(Name(b.x, b.y, win.x, win.y));
            SetLevels({Open(b.x, b.y)});
            PlayMgr::Instance().Play(1);
            const OnScreen s = BoardOnScreen(scene, b.x, b.y);
            EXPECT_GE(s.x0, left - 0.5f);
            EXPECT_LE(s.x1, right + 0.5f);
            EXPECT_GE(s.y0, bottom - 0.5f);
            EXPECT_LE(s.y1, top + 0.5f);
            EXPECT_NEAR(s.x0 - 0.0f, sw - s.x1, 1.0f) << "centred sideways";
            EXPECT_NEAR(s.y0 - bottom, top - s.y1, 2.0f) << "centred between header and buttons";
            const float share = std::max((s.x1 - s.x0) / (right - left), (s.y1 - s.y0) / (top - bottom));
            EXPECT_NEAR(share, _3DMgr::kBoardShare, 0.005f);
            // The layout's rectangle of the board is the frame's.
            float x0, y0, x1, y1;
            ASSERT_TRUE(board.ScreenBounds(x0, y0, x1, y1));
            EXPECT_NEAR(x0, s.x0, 0.1f);
            EXPECT_NEAR(x1, s.x1, 0.1f);
            EXPECT_NEAR(y0, s.y0, 0.1f);
            EXPECT_NEAR(y1, s.y1, 0.1f);
            // The camera stands over the board's centre line.
            EXPECT_NEAR(scene.board->CameraTrf->position().x, scene.panel->CenterPos().x, kEps);
        }
    }
}

// How far p lies inside the convex quad q (screen pixels; negative: outside).
float Inside(const Vector3 (&q)[4], const Vector3& p) {
    float least = 1e9f;
    for (int i = 0; i < 4; ++i) {
        const Vector3 a = q[i], b = q[(i + 1) % 4];
        const float edge = std::hypot(b.x - a.x, b.y - a.y);
        least = std::min(least, ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / edge);
    }
    return least;
}

// The obstacles on the edge cells and the block on any cell stand inside the frame as the
// camera sees it: not one of their top corners pokes over a rail, on any board or screen.
TEST(Director, RaisedBlocksNeverPokeOverTheFrame) {
    GameScene scene;
    scene.Step();
    const Camera* camera = Camera::main();
    const Transform* board = scene.Find("Board/Board3D");
    float closest = 1e9f;
    std::string where;
    for (const Vector2Int win : kWindows) {
        scene.engine->SetWindowSize(win.x, win.y);
        for (const Vector2Int b : kBoards) {
            SCOPED_TRACE(Name(b.x, b.y, win.x, win.y));
            // A wall on every edge cell but the start.
            std::vector<std::string> rows(static_cast<size_t>(b.y), std::string(static_cast<size_t>(b.x), '.'));
            for (int32_t y = 0; y < b.y; ++y) {
                for (int32_t x = 0; x < b.x; ++x) {
                    if (x == 0 || y == 0 || x == b.x - 1 || y == b.y - 1) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
                }
            }
            rows.back()[0] = 'S';
            SetLevels({Drawn(rows)});
            PlayMgr::Instance().Play(1);
            const Frame f = FrameOf(scene, b.x, b.y);
            // Counter-clockwise on the screen: near left, near right, far right, far left.
            Vector3 quad[4];
            const Vector3 corners[] = {{f.x0, f.top, f.z0}, {f.x1, f.top, f.z0}, {f.x1, f.top, f.z1}, {f.x0, f.top, f.z1}};
            for (int i = 0; i < 4; ++i) quad[i] = camera->WorldToScreenPoint(board->TransformPoint(corners[i]));

            std::vector<Vector3> tops;
            for (const GameObject* o : scene.obstacles->GetObstacles()) {
                if (!o->activeSelf()) continue;
                for (float x : {-0.5f, 0.5f}) {
                    for (float z : {-0.5f, 0.5f}) tops.push_back(o->transform()->TransformPoint({x, 0.5f, z}));
                }
            }
            ASSERT_EQ(tops.size(), 4u * static_cast<size_t>(b.x * b.y - std::max(0, (b.x - 2) * (b.y - 2)) - 1));
            for (int32_t x : {0, b.x - 1}) {
                for (int32_t y : {0, b.y - 1}) {
                    scene.block->transform()->SetLocalPosition(
                        {static_cast<float>(x) * 1.05f, MoveMgr::kRootHeight, static_cast<float>(y) * 1.05f});
                    for (float dx : {-0.5f, 0.5f}) {
                        for (float dz : {-0.5f, 0.5f}) tops.push_back(scene.block->MoveTrf->TransformPoint({dx, 0.5f, dz}));
                    }
                }
            }
            for (const Vector3& top : tops) {
                const float inside = Inside(quad, camera->WorldToScreenPoint(top));
                EXPECT_GE(inside, 0.0f) << "a top at " << top.x << ", " << top.y << ", " << top.z;
                if (inside < closest) closest = inside, where = Name(b.x, b.y, win.x, win.y);
            }
        }
    }
    std::printf("closest to the frame's edge: %.1f px (%s)\n", closest, where.c_str());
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
