/*
 * Plays the same swipes through PlayLogic and SlideBoard and compares block, paint and win, so
 * that answers found on the grid model hold in the game. The board stays constant and Move updates
 * a separate Play, while PlayLogic carries its own state, so both must get a swipe before they are
 * compared. Boards whose block or cell list the model cannot hold must be refused with an
 * exception.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/PlayLogic.h"
#include "solver/SlideBoard.h"
#include "support/Boards.h"

namespace tumblo::test {
namespace {

// The solver's grid model must be the game's rules: random levels and random swipes,
// the same end cell and the same paint after every swipe.
TEST(SlideBoard, ReplaysRandomLevelsLikePlayLogic) {
    std::mt19937 rng(424242);
    // The range begins at -1, one below the four values the next test draws, so both models must
    // also agree on a value that is none of those.
    std::uniform_int_distribution<int> dirPick(-1, 3);
    for (int i = 0; i < 300; ++i) {
        const int32_t w = 1 + static_cast<int32_t>(rng() % 9);
        const int32_t h = 1 + static_cast<int32_t>(rng() % 9);
        const Level level = RandomLevel(rng, w, h, 0.05 * (i % 8));
        const SlideBoard board(level);
        SlideBoard::Play play = board.StartPlay();
        PlayLogic logic;
        logic.SetMapState(level.cubeItems, level.x, level.y);
        ASSERT_EQ(board.Start(), logic.TrfVec);
        for (int m = 0; m < 40; ++m) {
            const auto dir = static_cast<FingerDir>(dirPick(rng));
            // Copied before the swipe, because Move changes TrfVec and returns only the offset:
            // the end cell is the old position plus that offset.
            const Vector2Int from = logic.TrfVec;
            EXPECT_EQ(board.SlideEnd(from, dir), from + logic.Move(dir)) << "level " << i << " move " << m;
            board.Move(play, dir);
            ASSERT_EQ(play.block, logic.TrfVec) << "level " << i << " move " << m;
            for (const CubeItem& cell : logic.MapState) {
                if (cell.cubeType == CubeType::Obstacle) continue;
                // Whatever is neither an obstacle nor None counts as painted, the Origin cell
                // included. The look-up goes by position, because the level lists its cells in
                // shuffled order.
                const bool painted = cell.cubeType != CubeType::None;
                ASSERT_EQ(play.painted[static_cast<size_t>(board.Index(cell.cubePos))] != 0, painted)
                    << "level " << i << " move " << m << " cell " << cell.cubePos.x << "," << cell.cubePos.y;
            }
            ASSERT_EQ(board.Solved(play), logic.GameSuccess());
        }
    }
}

}  // namespace
}  // namespace tumblo::test

namespace tumblo::test {
namespace {

// The board in play as the game holds it (map state and block) is the same board as the
// model's own play-through reached by the same swipes.
TEST(SlideBoard, TheBoardInPlayIsTheModelsPlayThrough) {
    std::mt19937 rng(77);
    for (int i = 0; i < 200; ++i) {
        const Level level = RandomLevel(rng, 1 + static_cast<int32_t>(rng() % 7), 1 + static_cast<int32_t>(rng() % 7), 0.2);
        const SlideBoard board(level);
        SlideBoard::Play play = board.StartPlay();
        PlayLogic logic;
        logic.SetMapState(level.cubeItems, level.x, level.y);
        for (int m = static_cast<int>(rng() % 8); m > 0; --m) {
            const auto dir = static_cast<FingerDir>(rng() % 4);
            logic.Move(dir);
            board.Move(play, dir);
        }
        // The block is passed on its own, since after a swipe it need not stand on the Origin cell
        // any more.
        const SlideBoard now(logic.MapState, logic.MapX, logic.MapY, logic.TrfVec);
        EXPECT_EQ(now.Start(), play.block);
        for (int32_t c = 0; c < board.Area(); ++c) {
            const Vector2Int p = board.PosOf(c);
            EXPECT_EQ(now.IsObstacle(p), board.IsObstacle(p));
            if (!board.IsObstacle(p)) {
                EXPECT_EQ(now.NeedsPaint(p), play.painted[static_cast<size_t>(c)] == 0) << i;
            }
        }
    }
}

TEST(SlideBoard, RefusesABoardItCannotModel) {
    const Level level = Drawn({"S.#"});
    struct Case {
        const char* name;
        Vector2Int block;
        const char* reason;
    };
    // The row is three cells wide, so x = 3 is the first column past the edge, and (2,0) is the
    // '#'.
    const Case cases[] = {
        {"outside", {3, 0}, "the block at (3,0) stands outside the grid"},
        {"below", {0, -1}, "the block at (0,-1) stands outside the grid"},
        {"on an obstacle", {2, 0}, "the block at (2,0) stands on an obstacle"},
    };
    for (const Case& c : cases) {
        try {
            SlideBoard(level.cubeItems, level.x, level.y, c.block);
            ADD_FAILURE() << c.name;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.reason) << c.name;
        }
    }
    std::vector<CubeItem> twice = level.cubeItems;
    // The second entry for (1,0) has the same type as the first and is refused all the same: a
    // cell may be listed only once.
    twice.push_back(twice[1]);
    EXPECT_THROW(SlideBoard(twice, 3, 1, {0, 0}), std::invalid_argument);
    // A zero move paints nothing, not even the cell the block stands on.
    const SlideBoard board(Drawn({".S#"}).cubeItems, 3, 1, {0, 0});
    SlideBoard::Play play = board.StartPlay();
    // Origin is at (1,0), but the block starts on the free cell (0,0), so that cell begins
    // unpainted; Left meets the edge at once.
    EXPECT_EQ(board.Move(play, FingerDir::Left), Vector2Int(0, 0));
    EXPECT_EQ(play.painted[0], 0);
}

}  // namespace
}  // namespace tumblo::test
