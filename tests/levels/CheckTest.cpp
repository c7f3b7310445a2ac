/*
 * Pins down the exact messages with which levels are refused, at three depths. Level lines go
 * through GameLevelMgr::LevelFromStr into FindLevelProblem, which looks at structure. Built boards
 * go to FindShippingProblem and JudgeLevel, which also refuse sound levels unfit for play. Whole
 * texts go through CheckLevelText, which adds duplicates, solving and a summary line. The messages
 * are compared in full, so new wording in the checks has to be carried over here.
 */
#include <gtest/gtest.h>

#include "core/GameLevelMgr.h"
#include "core/LevelText.h"
#include "levels/LevelCheck.h"
#include "solver/LevelValidator.h"
#include "support/Boards.h"

namespace tumblo::test {
namespace {

TEST(LevelCheck, InvalidReasons) {
    struct Case {
        const char* line;
        const char* reason;  // nullptr: sound
    };
    // A line holds width, height and cells, split by tabs; a cell is x-y-type, and underscores
    // part the cells. The second case passes here although ShippingReasons refuses a type 3 cell.
    // The last grid would have 10,000,000,000 cells, which does not fit in 32 bits, so its answer
    // must not rest on a 32-bit product.
    const Case cases[] = {
        {"2\t1\t0-0-2_1-0-0", nullptr},
        {"2\t1\t0-0-2_1-0-3", nullptr},
        {"0\t1\t0-0-2", "width 0 is below 1"},
        {"2\t-1\t0-0-2", "height -1 is below 1"},
        {"2\t1\t0-0-2_2-0-0", "cell (2,0) lies outside the 2x1 grid"},
        {"2\t1\t0-0-2_1-1-0", "cell (1,1) lies outside the 2x1 grid"},
        {"2\t1\t0-0-2_1-0-4", "cell (1,0) has type 4, not 0..3"},
        {"2\t1\t0-0-2_1-0-0_1-0-1", "cell (1,0) listed twice"},
        {"2\t1\t0-0-2_1-0-2", "second Origin at (1,0), the first is at (0,0)"},
        {"2\t1\t0-0-0_1-0-0", "no Origin cell"},
        {"2\t2\t0-0-2_1-0-0_1-1-0", "cell (0,1) not listed"},
        {"100000\t100000\t0-0-2", "only 1 cells listed for the 100000x100000 grid"},
    };
    for (const Case& c : cases) {
        const auto problem = FindLevelProblem(GameLevelMgr::LevelFromStr(c.line));
        if (c.reason) {
            ASSERT_TRUE(problem.has_value()) << c.line;
            EXPECT_EQ(*problem, c.reason) << c.line;
        } else {
            EXPECT_FALSE(problem.has_value()) << c.line << ": " << problem.value_or("");
        }
    }
}

// Every grid cell listed, the start in the corner, the rest free.
Level OpenBoard(int32_t w, int32_t h) {
    // Index i runs along x first: with w = 3, i = 4 gives (1,1).
    Level level;
    level.x = w;
    level.y = h;
    for (int32_t i = 0; i < w * h; ++i) level.cubeItems.emplace_back(Vector2Int(i % w, i / w), i ? CubeType::None : CubeType::Origin);
    return level;
}

// Sound levels that the game would refuse, or show and never let the player win.
TEST(LevelCheck, ShippingReasons) {
    struct Case {
        Level level;
        const char* reason;  // nullptr: fit to ship
    };
    // 10000 cells pass and 10001 fail, even in a single column, so the limit is on the cell count
    // and not on a side. The last two boards have no cell to paint, with and without an obstacle.
    const Case cases[] = {
        {Drawn({"S.#"}), nullptr},
        {OpenBoard(100, 100), nullptr},
        {OpenBoard(101, 100), "the board has 10100 cells, more than the 10000 the game shows"},
        {OpenBoard(1, 10001), "the board has 10001 cells, more than the 10000 the game shows"},
        {Drawn({"S+."}), "cell (1,0) is Moved (3): the game counts it as painted progress, but it never needs paint"},
        {Drawn({"S#"}), "nothing to paint: the game wins it only after a swipe"},
        {Drawn({"S"}), "nothing to paint: the game wins it only after a swipe"},
    };
    for (const Case& c : cases) {
        const auto problem = FindShippingProblem(c.level);
        SCOPED_TRACE(std::to_string(c.level.x) + "x" + std::to_string(c.level.y));
        if (c.reason) {
            ASSERT_TRUE(problem.has_value());
            EXPECT_EQ(*problem, c.reason);
            const LevelVerdict verdict = JudgeLevel(c.level);
            EXPECT_FALSE(verdict.valid);
            EXPECT_EQ(verdict.reason, c.reason);
        } else {
            // Google Test evaluates the streamed part just on failure, when problem holds a value,
            // so the dereference never meets an empty optional.
            EXPECT_FALSE(problem.has_value()) << *problem;
        }
    }
    // The limit is the game's own.
    EXPECT_EQ(kMaxLevelCells, 10000);
}

TEST(LevelCheck, ReportsEachLevelAndTheLineThatStopsLoading) {
    const std::string text =
        "3\t2\t0-0-2_1-0-0_2-0-1_0-1-0_1-1-0_2-1-0\n"  // sound, 4 swipes
        "2\t1\t0-0-2_1-0-0_1-0-1\n"                     // invalid
        "3\t3\t0-0-2_1-0-0_2-0-1_0-1-1_1-1-0_2-1-1_0-2-1_1-2-1_2-2-0\n"  // (2,2) cannot be painted
        "2\t1\t0-0-2_1-0-3\n"                           // nothing left to paint, and a Moved cell
        "3\t2\t0-0-1_1-0-0_2-0-2_0-1-0_1-1-0_2-1-0\n"   // level 1 mirrored
        "3\t2\t0-0-2_1-0-0_2-0-1_0-1-0_1-1-0_2-1-0\n"   // level 1 again
        "2\t1\t0-0-2_1-0\n"                             // does not parse: loading stops
        "2\t1\t0-0-2_1-0-0\n";
    const CheckReport report = CheckLevelText(text);
    const std::vector<std::string> expected = {
        "1 3x2 free=5 moves=4",
        "2 invalid: cell (1,0) listed twice",
        "3 unsolvable: no slide paints cell (2,2)",
        "4 invalid: cell (1,0) is Moved (3): the game counts it as painted progress, but it never needs paint",
        "5 invalid: the same level as level 1, rotated or mirrored",
        "6 invalid: the same level as level 1",
        "line 7: " + GameLevelMgr::ParseLevels("2\t1\t0-0-2_1-0").errorReason,
        "levels=6 valid=2 solvable=1",
    };
    EXPECT_EQ(report.lines, expected);
    EXPECT_FALSE(report.Passed());
    ASSERT_EQ(report.verdicts.size(), 6u);
    EXPECT_EQ(report.verdicts[0].Moves(), 4);
}

TEST(LevelCheck, FinalLineFeedIsNotAFault) {
    const std::string line = "2\t1\t0-0-2_1-0-0";
    for (const std::string& text : {line, line + "\n", line + "\r\n"}) {
        const CheckReport report = CheckLevelText(text);
        EXPECT_TRUE(report.Passed()) << report.lines.back();
        EXPECT_EQ(report.lines, (std::vector<std::string>{"1 2x1 free=2 moves=1", "levels=1 valid=1 solvable=1"}));
    }
    // A blank line before the last level is a fault, and so is an empty text.
    EXPECT_FALSE(CheckLevelText(line + "\n\n" + line + "\n").Passed());
    EXPECT_FALSE(CheckLevelText("").Passed());
}

}  // namespace
}  // namespace tumblo::test
