// The floor panel: tile layout and pooling, the backdrop and borders, and the paint sweep
// frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board/GameScene.h"
#include "platform/Rendering.h"
#include "support/ExpectVec.h"

namespace tumblo::test {
namespace {

constexpr float kEps = 1e-4f;

Color TileColor(const BottomItem& item) { return item.Obj->GetComponent<SpriteRenderer>()->color; }

TEST(Floor, LaysOutA3By2BoardTileBackdropAndBorders) {
    GameScene scene;
    SetLevels({Drawn({"...", "S.."})});
    PlayMgr::Instance().Play(1);

    BGPanelMgr& panel = *scene.panel;
    ASSERT_EQ(panel.Bottoms.size(), 6u);
    const Vector2Int cells[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    const Vector3 places[] = {{0, 0, 0}, {1.05f, 0, 0}, {2.1f, 0, 0}, {0, 1.05f, 0}, {1.05f, 1.05f, 0}, {2.1f, 1.05f, 0}};
    for (size_t i = 0; i < 6; ++i) {
        const BottomItem& item = *panel.Bottoms[i];
        EXPECT_EQ(item.Pos, cells[i]) << i;
        ExpectVec(item.Obj->transform()->localPosition(), places[i]);
        EXPECT_EQ(item.State, 0);
        EXPECT_TRUE(item.Obj->activeSelf());
        EXPECT_NE(item.Obj, panel.BottomObj);  // the template is never a tile
        EXPECT_EQ(TileColor(item), BGPanelMgr::UnpaintedColor());
        // Each tile lies right under the block standing on its cell.
        const Vector3 onBoard = scene.Find("Board/Board3D")->InverseTransformPoint(item.Obj->transform()->position());
        ExpectVec(onBoard, Vector3(static_cast<float>(item.Pos.x) * 1.05f, 0.0f, static_cast<float>(item.Pos.y) * 1.05f));
    }
    EXPECT_FALSE(panel.BottomObj->activeSelf());
    ExpectVec(panel.BG->localScale(), {3.1f, 2.05f, 0.0f});
    ExpectVec(panel.BG->localPosition(), {1.05f, 0.525f, 0.0f});

    // Borders: Up beyond the far edge, Down before the near one, Right on the -x side and
    // Left on the +x side, each half its thickness off the board's edge.
    const Vector3 c = panel.BoundUp->parent()->InverseTransformPoint(panel.CenterPos());
    const float t = panel.BoundUp->localScale().x;
    ExpectVec(panel.BoundUp->localPosition(), c + Vector3(0, 0, 2.05f * 0.5f + t * 0.5f));
    ExpectVec(panel.BoundDown->localPosition(), c - Vector3(0, 0, 2.05f * 0.5f + t * 0.5f));
    ExpectVec(panel.BoundRight->localPosition(), c - Vector3(3.1f * 0.5f + t * 0.5f, 0, 0));
    ExpectVec(panel.BoundLeft->localPosition(), c + Vector3(3.1f * 0.5f + t * 0.5f, 0, 0));
    EXPECT_EQ(panel.MaxLenght(), 3);
}

// The extent of a border piece (a unit cube scaled and turned) in the board's frame.
struct Extent {
    Vector3 lo{1e9f}, hi{-1e9f};
};
Extent ExtentOf(const Transform* piece, const Transform* frame) {
    Extent e;
    for (float x : {-0.5f, 0.5f}) {
        for (float y : {-0.5f, 0.5f}) {
            for (float z : {-0.5f, 0.5f}) {
                const Vector3 p = frame->InverseTransformPoint(piece->TransformPoint({x, y, z}));
                e.lo = glm::min(e.lo, p);
                e.hi = glm::max(e.hi, p);
            }
        }
    }
    return e;
}

// Each piece runs the whole side it frames, Up and Down close the corners, and no two
// pieces overlap (faces shared at a corner would flicker through each other), on boards of
// every size in any order (a small board after a large one gets short rails again).
TEST(Floor, BorderPiecesAreAsLongAsTheBoardTheyFrame) {
    GameScene scene;
    const Vector2Int boards[] = {{3, 2}, {16, 16}, {1, 1}, {9, 9}, {14, 14}, {16, 12}, {12, 16}, {3, 2}};
    const Transform* frame = scene.Find("Board/Board3D");
    for (const Vector2Int b : boards) {
        SCOPED_TRACE(std::to_string(b.x) + "x" + std::to_string(b.y));
        std::vector<std::string> rows(static_cast<size_t>(b.y), std::string(static_cast<size_t>(b.x), '.'));
        rows.back()[0] = 'S';
        SetLevels({Drawn(rows)});
        PlayMgr::Instance().Play(1);
        const BGPanelMgr& panel = *scene.panel;
        // The board's outer edges in its frame: tile (x, y) is centred on (1.05 x, 0, 1.05 y).
        const float x0 = -0.5f, x1 = static_cast<float>(b.x - 1) * 1.05f + 0.5f;
        const float z0 = -0.5f, z1 = static_cast<float>(b.y - 1) * 1.05f + 0.5f;
        const struct {
            const Transform* piece;
            const char* name;
        } pieces[] = {{panel.BoundUp, "Up"}, {panel.BoundDown, "Down"}, {panel.BoundRight, "Right"},
                      {panel.BoundLeft, "Left"}};
        for (const auto& [piece, name] : pieces) {
            SCOPED_TRACE(name);
            const float t = piece->localScale().x;
            const Extent e = ExtentOf(piece, frame);
            if (piece == panel.BoundUp || piece == panel.BoundDown) {
                EXPECT_NEAR(e.lo.x, x0 - t, kEps);
                EXPECT_NEAR(e.hi.x, x1 + t, kEps);
            } else {
                EXPECT_NEAR(e.lo.z, z0, kEps);
                EXPECT_NEAR(e.hi.z, z1, kEps);
            }
            for (const auto& [other, otherName] : pieces) {
                if (other == piece) continue;
                const Extent o = ExtentOf(other, frame);
                const Vector3 overlap = glm::min(e.hi, o.hi) - glm::max(e.lo, o.lo);
                EXPECT_FALSE(overlap.x > kEps && overlap.y > kEps && overlap.z > kEps) << "overlaps " << otherName;
            }
        }
        EXPECT_NEAR(ExtentOf(panel.BoundUp, frame).lo.z, z1, kEps);
        EXPECT_NEAR(ExtentOf(panel.BoundDown, frame).hi.z, z0, kEps);
        EXPECT_NEAR(ExtentOf(panel.BoundRight, frame).hi.x, x0, kEps);
        EXPECT_NEAR(ExtentOf(panel.BoundLeft, frame).lo.x, x1, kEps);
    }
}

TEST(Floor, OneByOneBoardCentresTheBackdropOnItsTile) {
    GameScene scene;
    SetLevels({Drawn({"S"})});
    PlayMgr::Instance().Play(1);
    ExpectVec(scene.panel->BG->localScale(), {1.0f, 1.0f, 0.0f});
    ExpectVec(scene.panel->BG->localPosition(), {0.0f, 0.0f, 0.0f});
}

TEST(Floor, PoolIsReusedAcrossBoardsOfDifferentSizes) {
    GameScene scene;
    SetLevels({Drawn({"....", "....", "....", "S..."}), Drawn({"...", "...", "S.."})});
    PlayMgr::Instance().Play(1);
    std::vector<GameObject*> first;
    for (const auto& item : scene.panel->Bottoms) first.push_back(item->Obj);
    ASSERT_EQ(first.size(), 16u);

    PlayMgr::Instance().Play(2);
    const auto& pool = scene.panel->Bottoms;
    ASSERT_EQ(pool.size(), 16u);
    for (size_t i = 0; i < pool.size(); ++i) {
        const BottomItem& item = *pool[i];
        EXPECT_EQ(item.Obj, first[i]) << "tile " << i << " was not reused";
        EXPECT_EQ(item.Pos, Vector2Int(static_cast<int32_t>(i % 3), static_cast<int32_t>(i / 3)));
        EXPECT_EQ(item.Obj->activeSelf(), i < 9) << i;
        ExpectVec(item.Obj->transform()->localPosition(),
                  {static_cast<float>(i % 3) * 1.05f, static_cast<float>(i / 3) * 1.05f, 0.0f});
        if (i >= 9) {
            EXPECT_GE(item.Pos.y, 3);
            EXPECT_LE(item.Pos.y, 5);
        }
    }
    // Growing again only adds the missing tiles.
    SetLevels({Drawn({".....", ".....", ".....", ".....", "S...."})});
    PlayMgr::Instance().Play(1);
    ASSERT_EQ(pool.size(), 25u);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(pool[i]->Obj, first[i]);
}

// Slides Up from (2, 1), of 3 and of 10 cells, in 5 ms steps: each tile takes its paint
// in the first step in which the block stands half over it (the start tile at once), so
// the paint never runs ahead of the block, and every tile has it by the frame the block
// comes to rest, 0.04 s a cell after the start; the count shown is the rules' from the swipe.
// Then the fills end in the theme colour.
TEST(Floor, SweepPaintsEachTileAsTheBlockGetsHalfOverIt) {
    for (const int cells : {3, 10}) {
        SCOPED_TRACE(std::to_string(cells) + " cells");
        GameScene scene;
        std::vector<std::string> rows(static_cast<size_t>(cells + 2), "...");
        rows[static_cast<size_t>(cells)] = "..S";
        SetLevels({Drawn(rows)});
        scene.Step();
        PlayMgr& play = PlayMgr::Instance();
        play.Play(1);
        const float startZ = scene.BlockPos().z;
        play.Move(FingerDir::Up);

        int steps = 0;
        while (play.MState() == MoveState::Moving && steps < 1000) {
            scene.Advance(5000);
            ++steps;
            const float done = (scene.BlockPos().z - startZ) / 1.05f;
            int painted = 0;
            for (int k = 0; k <= cells; ++k) {
                const float half = static_cast<float>(k) - 0.5f;
                const BottomItem& tile = scene.Tile(2, 1 + k);
                painted += tile.State;
                if (k == 0 || done > half + 1e-3f) {
                    EXPECT_EQ(tile.State, 1) << "tile " << k << " at step " << steps;
                } else if (done < half - 1e-3f) {
                    EXPECT_EQ(tile.State, 0) << "tile " << k << " at step " << steps;
                }
            }
            EXPECT_EQ(play.GameProgress, cells + 1) << "the rules' count from the swipe on, at step " << steps;
            EXPECT_EQ(scene.panel->PaintedCount(), painted);
        }
        EXPECT_EQ(steps, cells * 8) << "the slide ends at 0.04 s a cell";
        EXPECT_EQ(play.GameProgress, cells + 1);
        scene.Advance(5000, static_cast<int>(BGPanelMgr::kFillTime / 0.005f) + 1);
        for (int k = 0; k <= cells; ++k) {
            EXPECT_EQ(TileColor(scene.Tile(2, 1 + k)), play.GameThemeColor());
            EXPECT_EQ(scene.Tile(2, 1 + k).Obj->transform()->localScale(), Vector3(1.0f));
        }
    }
}

// A fresh tile's paint fills it: within kFillTime its colour runs from unpainted past the
// theme colour to a lighter flash and back while the tile swells a little, and it settles
// at full size in the theme colour. A tile painted again fills no more. A restart or an
// undo in the middle of fills leaves every tile in its own colour at full size, and no
// fill paints over it later.
TEST(Floor, AFreshTileFillsWithItsPaint) {
    GameScene scene;
    SetLevels({Drawn({"....", "S..."})});
    scene.Step();
    BGPanelMgr& panel = *scene.panel;
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    const Color grey = BGPanelMgr::UnpaintedColor(), paint = play.GameThemeColor();
    const auto light = [](const Color& c) { return c.r + c.g + c.b; };
    const BottomItem& tile = scene.Tile(2, 1);
    const Transform* t = tile.Obj->transform();

    panel.SetColor(FingerDir::Up, {2, 1}, {2, 1});
    scene.Advance(1000);
    EXPECT_EQ(tile.State, 1);
    float lightest = 0.0f, largest = 0.0f;
    for (int ms = 10; ms < 160; ms += 10) {
        scene.Advance(10000);
        EXPECT_NE(TileColor(tile), grey) << ms << " ms";
        lightest = std::max(lightest, light(TileColor(tile)));
        largest = std::max(largest, t->localScale().x);
        EXPECT_GE(t->localScale().x, 1.0f);
    }
    EXPECT_GT(lightest, light(paint) + 0.1f);
    EXPECT_GT(largest, 1.0f + BGPanelMgr::kFillSwell * 0.5f);
    EXPECT_LE(largest, 1.0f + BGPanelMgr::kFillSwell + 1e-4f);
    scene.Advance(10000);
    EXPECT_EQ(TileColor(tile), paint);
    EXPECT_EQ(t->localScale(), Vector3(1.0f));

    panel.SetColor(FingerDir::Up, {2, 1}, {2, 1});
    scene.Advance(20000);
    EXPECT_EQ(t->localScale(), Vector3(1.0f));
    EXPECT_EQ(TileColor(tile), paint);

    // A restart at rest with the fills of the slide under way.
    play.Move(FingerDir::Right);
    scene.Step(6);
    ASSERT_EQ(play.MState(), MoveState::Stoped);
    ASSERT_NE(scene.Tile(3, 0).Obj->transform()->localScale(), Vector3(1.0f));
    play.Restart();
    scene.Step(15);
    for (const auto& item : panel.Bottoms) {
        EXPECT_EQ(TileColor(*item), grey);
        EXPECT_EQ(item->Obj->transform()->localScale(), Vector3(1.0f));
    }

    // An undo at rest with the fills of the slide under way.
    play.Move(FingerDir::Right);
    scene.Step(6);
    ASSERT_EQ(play.MState(), MoveState::Stoped);
    ASSERT_NE(scene.Tile(3, 0).Obj->transform()->localScale(), Vector3(1.0f));
    ASSERT_TRUE(play.Undo());
    scene.Step(15);
    for (const auto& item : panel.Bottoms) {
        EXPECT_EQ(TileColor(*item), item->State == 1 ? paint : grey) << item->Pos.x << "," << item->Pos.y;
        EXPECT_EQ(item->Obj->transform()->localScale(), Vector3(1.0f));
    }
    EXPECT_EQ(panel.PaintedCount(), 0);
}

TEST(Floor, SweepEdgeCases) {
    GameScene scene;
    SetLevels({Drawn({"S...", "...."})});
    scene.Step();
    BGPanelMgr& panel = *scene.panel;
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);

    // None and a direction that disagrees with the two cells paint nothing.
    panel.SetColor(FingerDir::None, {0, 1}, {3, 1});
    panel.SetColor(FingerDir::Left, {0, 1}, {3, 1});
    scene.Step(10);
    EXPECT_EQ(panel.PaintedCount(), 0);

    // A slide of zero length paints its start tile only.
    panel.SetColor(FingerDir::Up, {0, 1}, {0, 1});
    scene.Step(3);
    EXPECT_EQ(scene.Tile(0, 1).State, 1);
    EXPECT_EQ(panel.PaintedCount(), 1);

    // Over painted tiles: recoloured, not painted twice; then back the other way.
    panel.SetColor(FingerDir::Right, {0, 1}, {3, 1});
    scene.Step(10);
    EXPECT_EQ(panel.PaintedCount(), 4);
    panel.SetColor(FingerDir::Left, {3, 1}, {0, 1});
    scene.Step(10);
    EXPECT_EQ(panel.PaintedCount(), 4);
    panel.SetColor(FingerDir::Down, {3, 1}, {3, 0});
    scene.Step(10);
    EXPECT_EQ(panel.PaintedCount(), 5);
    EXPECT_EQ(play.GameProgress, 1) << "the sweep only colours: the progress is the rules'";

    // A reset makes every tile of the board unpainted and the next sweep counts again.
    panel.ResetColor();
    for (const auto& item : panel.Bottoms) {
        EXPECT_EQ(item->State, 0);
        EXPECT_EQ(TileColor(*item), BGPanelMgr::UnpaintedColor());
    }
    panel.SetColor(FingerDir::Right, {0, 1}, {3, 1});
    scene.Step(10);
    EXPECT_EQ(panel.PaintedCount(), 4);
}

// For a player who asked for less motion the board only changes colour: a fresh tile takes
// its paint at once, the block lands without a squash, and the win has no wave and no hop.
TEST(Floor, LessMotionPaintsAtOnceWithoutSquashWaveOrHop) {
    GameScene scene;
    scene.engine->SetReducedMotion(true);
    SetLevels({Drawn({"S..."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    const float restY = scene.BlockPos().y;
    play.Move(FingerDir::Right);
    for (int frame = 0; frame < 100; ++frame) {  // a second: the slide, the landing, the held win
        scene.Advance(10000);
        for (const auto& item : scene.panel->Bottoms) {
            EXPECT_EQ(item->Obj->transform()->localScale(), Vector3(1.0f)) << "frame " << frame;
            if (item->State == 1) EXPECT_EQ(TileColor(*item), play.GameThemeColor()) << "frame " << frame;
        }
        EXPECT_EQ(scene.block->MoveTrf->parent()->localScale(), Vector3(1.0f)) << "frame " << frame;
        EXPECT_FLOAT_EQ(scene.BlockPos().y, restY) << "frame " << frame;
    }
    EXPECT_EQ(scene.panel->PaintedCount(), 4);
}

}  // namespace
}  // namespace tumblo::test
