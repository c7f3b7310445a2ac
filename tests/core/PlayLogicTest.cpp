/*
 * Checks the sliding rules and the level recorder on small boards drawn as text, with no scene
 * around them. Play turns a drawing into a map state; the tests then swipe with Move and compare
 * the returned displacement, the block's cell and the board drawn back by Draw. Drawings list the
 * top row first while y grows upward, so the bottom-left character is cell (0, 0). A PlayLogic
 * carries its position and painted cells from one Move to the next, so the expectations depend on
 * the order of the swipes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/GameLevelMgr.h"
#include "core/PlayLogic.h"
#include "support/Boards.h"

namespace tumblo::test {
namespace {

// The width is taken from the first row alone, so a drawing needs at least one row and rows of
// equal length; a missing cell is drawn as a space to keep the columns aligned.
PlayLogic Play(const std::vector<std::string>& rows) {
    PlayLogic logic;
    logic.SetMapState(DrawnCells(rows), static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
    return logic;
}

// The map state drawn back.
std::vector<std::string> Draw(const PlayLogic& logic) { return Drawing(logic.MapState, logic.MapX, logic.MapY); }

TEST(PlayLogic, SlideUpAcrossAnOpenBoard) {
    PlayLogic logic = Play({"...", "...", "S.."});
    EXPECT_EQ(logic.TrfVec, Vector2Int(0, 0));
    EXPECT_EQ(logic.OriCubePos, Vector2Int(0, 0));

    // Move returns the displacement, not the cell reached; the two agree here only because the
    // block starts on (0, 0).
    EXPECT_EQ(logic.Move(FingerDir::Up), Vector2Int(0, 2));
    EXPECT_EQ(logic.TrfVec, Vector2Int(0, 2));
    EXPECT_EQ(logic.MoveOriPos(), Vector2Int(0, 0));
    EXPECT_EQ(logic.MoveTarPos(), Vector2Int(0, 2));
    EXPECT_EQ(Draw(logic), (std::vector<std::string>{"+..", "+..", "S.."}));
}

TEST(PlayLogic, WhereEachDirectionStops) {
    const struct {
        const char* name;
        std::vector<std::string> board;
        FingerDir dir;
        // The cell the block rests on, with y counted from the bottom row: in {"S", ".", "#", "."}
        // the start is (0, 3), the obstacle (0, 1) and the end (0, 2).
        Vector2Int end;
    } cases[] = {
        {"up to the edge", {".", ".", "S"}, FingerDir::Up, {0, 2}},
        {"up before an obstacle", {"#", ".", "S"}, FingerDir::Up, {0, 1}},
        {"up against an adjacent obstacle", {".", "#", "S"}, FingerDir::Up, {0, 0}},
        {"up on the top row", {"S", "."}, FingerDir::Up, {0, 1}},
        {"down to the edge", {"S", ".", "."}, FingerDir::Down, {0, 0}},
        {"down before an obstacle", {"S", ".", "#", "."}, FingerDir::Down, {0, 2}},
        {"down on the bottom row", {".", "S"}, FingerDir::Down, {0, 0}},
        {"left to the edge", {"..S"}, FingerDir::Left, {0, 0}},
        {"left before an obstacle", {"#..S"}, FingerDir::Left, {1, 0}},
        {"right to the edge", {"S.."}, FingerDir::Right, {2, 0}},
        {"right before an obstacle", {"S..#."}, FingerDir::Right, {2, 0}},
        {"right against an adjacent obstacle", {".S#."}, FingerDir::Right, {1, 0}},
        {"right on the right edge", {"..S"}, FingerDir::Right, {2, 0}},
        {"obstacles behind and beside do not matter", {"##.", "#S.", "##."}, FingerDir::Right, {2, 1}},
        {"painted, unknown and missing cells are passed", {"S+7 ."}, FingerDir::Right, {4, 0}},
        {"nearest of two obstacles", {"S.#.#"}, FingerDir::Right, {1, 0}},
        {"nearest of two obstacles, left", {"#.#.S"}, FingerDir::Left, {3, 0}},
        {"nearest of two obstacles, down", {"S", ".", "#", ".", "#"}, FingerDir::Down, {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayLogic logic = Play(c.board);
        const Vector2Int start = logic.TrfVec;
        // For "left before an obstacle" the start is (3, 0) and the end (1, 0), so Move must
        // return (-2, 0).
        EXPECT_EQ(logic.Move(c.dir), c.end - start);
        EXPECT_EQ(logic.TrfVec, c.end);
    }
}

// Obstacles stand at y 2 and y 4 above a start at y 0, listed in both orders. A search that kept
// the first or the last match instead of the closest would stop at y 3 in one of the two rounds.
// The cells between are not listed at all and are still passed.
TEST(PlayLogic, NearestObstacleWinsWhateverTheListOrder) {
    for (bool farFirst : {true, false}) {
        std::vector<CubeItem> cells{{{1, 0}, CubeType::Origin}};
        if (farFirst) cells.push_back({{1, 4}, CubeType::Obstacle});
        cells.push_back({{1, 2}, CubeType::Obstacle});
        if (!farFirst) cells.push_back({{1, 4}, CubeType::Obstacle});
        PlayLogic logic;
        logic.SetMapState(cells, 3, 6);
        EXPECT_EQ(logic.Move(FingerDir::Up), Vector2Int(0, 1)) << farFirst;
        EXPECT_EQ(logic.TrfVec, Vector2Int(1, 1));
    }
}

TEST(PlayLogic, ZeroMovesChangeNoCell) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        FingerDir dir;
    };
    // The block never starts on (0, 0), where the last-move positions start out, and with
    // an open board around it any real direction would move it.
    const Case cases[] = {
        {"blocked by the obstacle beside it", {".S#."}, FingerDir::Right},
        {"already on the edge", {".S"}, FingerDir::Right},
        {"no direction", {"...", ".S.", "..."}, FingerDir::None},
        {"a value outside the directions", {"...", ".S.", "..."}, static_cast<FingerDir>(4)},
        {"a negative value outside the directions", {"...", ".S.", "..."}, static_cast<FingerDir>(-2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayLogic logic = Play(c.board);
        const Vector2Int here = logic.TrfVec;
        const std::vector<std::string> before = Draw(logic);
        EXPECT_EQ(logic.Move(c.dir), Vector2Int(0, 0));
        // A swipe that goes nowhere still counts as the last move: both of its positions must
        // become the block's own cell, such as (1, 0) in the first case.
        EXPECT_EQ(logic.MoveOriPos(), here);
        EXPECT_EQ(logic.MoveTarPos(), here);
        EXPECT_EQ(logic.TrfVec, here);
        EXPECT_EQ(Draw(logic), before);
    }
}

TEST(PlayLogic, PaintingCoversTheSlideOnlyAndKeepsOtherTypes) {
    // Cells of unknown type and the start are crossed without change; the row above and
    // the cells beyond the end stay unpainted.
    PlayLogic logic = Play({".....", "#7S.#", "....."});
    logic.Move(FingerDir::Left);
    EXPECT_EQ(Draw(logic), (std::vector<std::string>{".....", "#7S.#", "....."}));  // 7 is passed: stops on (1,1)
    EXPECT_EQ(logic.TrfVec, Vector2Int(1, 1));
    // The slide from (1, 1) to (3, 1) crosses the start on (2, 1), which stays S; only (3, 1)
    // turns into a painted cell.
    logic.Move(FingerDir::Right);
    EXPECT_EQ(logic.TrfVec, Vector2Int(3, 1));
    EXPECT_EQ(Draw(logic), (std::vector<std::string>{".....", "#7S+#", "....."}));
    logic.Move(FingerDir::Down);
    EXPECT_EQ(Draw(logic), (std::vector<std::string>{".....", "#7S+#", "...+."}));
    logic.Move(FingerDir::Left);
    EXPECT_EQ(Draw(logic), (std::vector<std::string>{".....", "#7S+#", "++++."}));
}

// The swipes go (0, 0) to (0, 2), then to (1, 2) before the obstacle, then down to (1, 0). After
// Reset the last-move positions must still read (1, 2) and (1, 0), although the block is back on
// (0, 0).
TEST(PlayLogic, ResetRestoresTheStartButKeepsTheLastMove) {
    PlayLogic logic = Play({"..#", "...", "S.."});
    logic.Move(FingerDir::Up);
    logic.Move(FingerDir::Right);
    logic.Move(FingerDir::Down);
    ASSERT_EQ(logic.TrfVec, Vector2Int(1, 0));
    const Vector2Int ori = logic.MoveOriPos(), tar = logic.MoveTarPos();

    logic.Reset();
    EXPECT_EQ(logic.TrfVec, Vector2Int(0, 0));
    EXPECT_EQ(Draw(logic), (std::vector<std::string>{"..#", "...", "S.."}));
    EXPECT_EQ(logic.MoveOriPos(), ori);
    EXPECT_EQ(logic.MoveTarPos(), tar);
    EXPECT_EQ(logic.OriCubePos, Vector2Int(0, 0));
}

TEST(PlayLogic, SuccessWhenNoFreeCellIsLeft) {
    EXPECT_TRUE(Play({"S#7"}).GameSuccess());  // nothing to paint at all

    PlayLogic logic = Play({"7#", ". ", "S#"});  // unknown types and missing cells never count
    EXPECT_FALSE(logic.GameSuccess());
    // The block passes (0, 1) and rests on the 7 at (0, 2). That paints the board's one free cell,
    // which is all success asks for.
    logic.Move(FingerDir::Up);
    EXPECT_TRUE(logic.GameSuccess());
    logic.Move(FingerDir::Down);  // back over painted cells
    EXPECT_TRUE(logic.GameSuccess());
    EXPECT_EQ(Draw(logic), (std::vector<std::string>{"7#", "+ ", "S#"}));

    logic.Reset();
    EXPECT_FALSE(logic.GameSuccess());
}

TEST(PlayLogic, MapStateIsACopyAndTheLastStartWins) {
    const std::vector<CubeItem> cells{{{0, 0}, CubeType::Origin}, {{1, 0}, CubeType::None}, {{2, 0}, CubeType::Origin}};
    PlayLogic logic;
    logic.SetMapState(cells, 3, 1);
    EXPECT_EQ(logic.TrfVec, Vector2Int(2, 0));
    EXPECT_EQ(logic.OriCubePos, Vector2Int(2, 0));
    // The slide starts on the second Origin at (2, 0), so it crosses (1, 0) and paints it in the
    // logic's own list; the caller's vector must not change.
    logic.Move(FingerDir::Left);
    EXPECT_EQ(logic.MapState[1].cubeType, CubeType::Moved);
    EXPECT_EQ(cells[1].cubeType, CubeType::None);
}

TEST(PlayLogic, NonsenseSizesDoNotOverflow) {
    // Level data is taken as read; a width of INT32_MIN must not be undefined behaviour.
    PlayLogic logic;
    logic.SetMapState({{{INT32_MAX, 0}, CubeType::Origin}}, INT32_MIN, INT32_MIN);
    EXPECT_EQ(logic.Move(FingerDir::Right), Vector2Int(0, 0));  // INT32_MIN - 1 wraps to INT32_MAX
    // The slide ends at 0 from INT32_MAX, and 0 - INT32_MAX is INT32_MIN + 1, which still fits in
    // an int32_t.
    EXPECT_EQ(logic.Move(FingerDir::Left), Vector2Int(INT32_MIN + 1, 0));
    EXPECT_EQ(logic.TrfVec, Vector2Int(0, 0));
}

TEST(LevelRecorder, RecordsTheSmallBoardExample) {
    PlayLogic logic = Play({"...", "S.#"});
    logic.Move(FingerDir::Right);
    // Each cell is written as x-y-type. Recording turns painted cells into free ones (0) and
    // untouched free cells into obstacles (1), so only the path the block took stays open.
    EXPECT_EQ(logic.LevelToString(), "3\t2\t0-0-2_1-0-0_2-0-1_0-1-1_1-1-1_2-1-1\n");
    // The conversion stays in the map state; recording again converts the converted map.
    EXPECT_EQ(Draw(logic), (std::vector<std::string>{"###", "S.#"}));
    // The cell (1, 0) became free in the first recording, so the second one takes it for untouched
    // and closes it. A board has to be recorded once per play to keep its path.
    EXPECT_EQ(logic.LevelToString(), "3\t2\t0-0-2_1-0-1_2-0-1_0-1-1_1-1-1_2-1-1\n");
}

TEST(LevelRecorder, TheFirstCellOnTheStartBecomesTheStart) {
    PlayLogic logic;
    logic.SetMapState({{{0, 0}, CubeType::Moved}, {{1, 0}, CubeType::None}, {{1, 0}, CubeType::None},
                       {{2, 0}, static_cast<CubeType>(7)}},
                      3, 1);
    // No cell in the list is an Origin, so the start is set by hand. Of the two cells on (1, 0)
    // the first is written as 2 and the second, being free, as 1; the unknown type 7 passes
    // through unchanged.
    logic.OriCubePos = {1, 0};
    EXPECT_EQ(logic.LevelToString(), "3\t1\t0-0-0_1-0-2_1-0-1_2-0-7\n");
}

// The swipes since the last (re)start, replayed on the recorded level, end on the same
// cells and paint every free tile of it.
TEST(LevelRecorder, RecordedSwipesReplayOnTheRecordedLevel) {
    // The fixed seed gives the same 300 boards on each run, so a failing round can be repeated.
    std::mt19937 rng(20240601);
    for (int round = 0; round < 300; ++round) {
        const int32_t w = 1 + static_cast<int32_t>(rng() % 8), h = 1 + static_cast<int32_t>(rng() % 8);
        std::vector<CubeItem> cells;
        const int32_t start = static_cast<int32_t>(rng() % static_cast<uint32_t>(w * h));
        for (int32_t i = 0; i < w * h; ++i) {
            // Index i runs row by row from the bottom, as in i % w and i / w. Exactly one cell is
            // the start, and about a quarter of the others are obstacles.
            const CubeType type = i == start ? CubeType::Origin : rng() % 4 == 0 ? CubeType::Obstacle : CubeType::None;
            cells.emplace_back(Vector2Int(i % w, i / w), type);
        }
        PlayLogic logic;
        logic.SetMapState(cells, w, h);

        std::vector<FingerDir> swipes;
        const int count = static_cast<int>(rng() % 12);
        for (int k = 0; k < count; ++k) {
            if (rng() % 8 == 0) {
                logic.Reset();
                // Reset wipes the painted cells, so swipes made before it leave no trace in the
                // recorded line and must not be replayed.
                swipes.clear();
            }
            swipes.push_back(static_cast<FingerDir>(rng() % 4));
            logic.Move(swipes.back());
        }
        std::vector<Vector2Int> moves;
        {
            // The expected displacements come from a fresh logic on the original board, given just
            // the swipes since the last Reset.
            PlayLogic again;
            again.SetMapState(cells, w, h);
            for (FingerDir d : swipes) moves.push_back(again.Move(d));
        }

        const std::string line = logic.LevelToString();
        const Level recorded = GameLevelMgr::LevelFromStr(line);
        PlayLogic replay;
        replay.SetMapState(recorded.cubeItems, recorded.x, recorded.y);
        SCOPED_TRACE(line);
        // Closing the untouched cells must not shorten a slide, since each cell a slide crossed is
        // open in the recording. The assert stops at the first difference, because later swipes
        // would start from the wrong cell.
        for (size_t k = 0; k < swipes.size(); ++k) ASSERT_EQ(replay.Move(swipes[k]), moves[k]) << "swipe " << k;
        // This holds even with no swipes: the recording then has the start and obstacles only, so
        // no free cell is left.
        EXPECT_TRUE(replay.GameSuccess());
    }
}

}  // namespace
}  // namespace tumblo::test
