/*
 * Plays the same random swipes on SlideBoard and on PlayLogic and compares block position, paint
 * and the solved state after each one. PlayLogic is the reference, and the fixed seed makes a
 * failing level and move number repeatable.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/PlayLogic.h"
#include "levels/SlideBoard.h"
#include "LevelBuilders.h"

namespace tumblo {
namespace {

// The solver's grid model must be the game's rules: random levels and random swipes,
// the same end cell and the same paint after every swipe.
TEST(SlideBoard, ReplaysRandomLevelsLikePlayLogic) {
    std::mt19937 rng(424242);
    // Five values against four directions, so the models must also agree on a value that is none
    // of the four.
    std::uniform_int_distribution<int> dirPick(-1, 3);
    for (int i = 0; i < 300; ++i) {
        const int32_t w = 1 + static_cast<int32_t>(rng() % 9);
        const int32_t h = 1 + static_cast<int32_t>(rng() % 9);
        // Obstacle density cycles from 0 to 0.35 in steps of 0.05, so open and crowded boards both
        // occur.
        const Level level = testing::RandomLevel(rng, w, h, 0.05 * (i % 8));
        const SlideBoard board(level);
        SlideBoard::Play play = board.StartPlay();
        PlayLogic logic;
        logic.SetMapState(level.cubeItems, level.x, level.y);
        ASSERT_EQ(board.Start(), logic.TrfVec);
        for (int m = 0; m < 40; ++m) {
            const auto dir = static_cast<FingerDir>(dirPick(rng));
            const Vector2Int from = logic.TrfVec;
            // SlideEnd just computes the end cell, while logic.Move also moves the block and
            // returns the offset; from has to be saved beforehand.
            EXPECT_EQ(board.SlideEnd(from, dir), from + logic.Move(dir)) << "level " << i << " move " << m;
            board.Move(play, dir);
            ASSERT_EQ(play.block, logic.TrfVec) << "level " << i << " move " << m;
            for (const CubeItem& cell : logic.MapState) {
                if (cell.cubeType == CubeType::Obstacle) continue;
                const bool painted = cell.cubeType != CubeType::None;
                // The cells come shuffled, so paint is looked up by position and not by place in
                // the list.
                ASSERT_EQ(play.painted[static_cast<size_t>(board.Index(cell.cubePos))] != 0, painted)
                    << "level " << i << " move " << m << " cell " << cell.cubePos.x << "," << cell.cubePos.y;
            }
            ASSERT_EQ(board.Solved(play), logic.GameSuccess());
        }
    }
}

}  // namespace
}  // namespace tumblo
